#pragma once

#include <QComboBox>

// The port list. A combo box of its own class only so that screen readers
// get its accessible name: on Linux, Qt names every combo box by the entry
// it shows ("Select Com Port", "COM3"), which says nothing of what the list
// is for. Otherwise a plain editable combo box.
class PortList : public QComboBox
{
    Q_OBJECT
public:
    explicit PortList(QWidget *parent = nullptr);
};
