#include "app/portlist.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

// What Qt tells of a combo box, except for the name: the accessible name
// (or a buddy's caption) when there is one, the shown text only when not.
// The shown text stays the value; the list and the text field stay the children.
class PortListAccessible : public QAccessibleWidget
{
public:
    explicit PortListAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shown();
        const QString s = QAccessibleWidget::text(t);
        return t == QAccessible::Name && s.isEmpty() ? shown() : s;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        s.editable = box()->isEditable();
        return s;
    }

    // The entries' list first, then the text field of an editable box.
    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (box()->isEditable()) {
            QLineEdit *edit = box()->lineEdit();
            if (QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y))
                return child(1);
        }
        return nullptr;
    }
    // The box is the focus proxy of its text field; the field is what is typed into.
    QAccessibleInterface *focusChild() const override { return box()->isEditable() ? child(1) : nullptr; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
    QString shown() const { return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText(); }
};

QAccessibleInterface *portListInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(PortList::staticMetaObject.className()) && object && object->isWidgetType())
        return new PortListAccessible(static_cast<QComboBox *>(object));
    return nullptr;
}

} // namespace

PortList::PortList(QWidget *parent) : QComboBox(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(portListInterface);
        return true;
    }();
    Q_UNUSED(installed)
}
