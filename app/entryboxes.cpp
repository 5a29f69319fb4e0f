#include "app/entryboxes.h"


#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPalette>

// The system's colours, not the widget's: its own palette may carry the other one.
QColor inactiveBorderColour(const QWidget *widget)
{
    return QApplication::palette(widget).color(QPalette::Inactive, QPalette::Window);
}

QColor windowBackgroundColour(const QWidget *widget)
{
    return QApplication::palette(widget).color(QPalette::Active, QPalette::Base);
}

bool keyPasses(PanelView::Box box, char32_t code)
{
    const char32_t first = box == PanelView::Box::Binary ? 50 : 58;
    return code < first || code > 127;
}

namespace {

// True when the key would put its text into a box: printable text and no
// command modifier. Delete (whose text is 0x7F under X11), Backspace, the
// arrows, Home/End and the editing shortcuts type nothing and are not judged.
bool typesCharacter(const QKeyEvent &e)
{
    for (QKeySequence::StandardKey k : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                        QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo}) {
        if (e.matches(k))
            return false;
    }
    // Ctrl alone (or with Shift) is a command the box inserts nothing for;
    // Ctrl+Alt is AltGr, and Meta inserts its text like a plain key: judged.
    const Qt::KeyboardModifiers mods = e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::ControlModifier)
        return false;
    const QString text = e.text();
    return !text.isEmpty() && text.front().isPrint();
}

class KeyFilter : public QObject
{
public:
    KeyFilter(PanelView::Box box, QObject *parent) : QObject(parent), m_box(box) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto &key = static_cast<const QKeyEvent &>(*event);
            if (typesCharacter(key)) {
                for (char32_t c : key.text().toUcs4()) {
                    if (!keyPasses(m_box, c))
                        return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    PanelView::Box m_box;
};

} // namespace

void installKeyFilter(QLineEdit *edit, PanelView::Box box)
{
    edit->installEventFilter(new KeyFilter(box, edit));
}

void setEntryBox(QLineEdit *box, bool inUse)
{
    box->setReadOnly(!inUse);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, inUse ? windowBackgroundColour(box) : inactiveBorderColour(box));
    box->setPalette(p);
}
