// The panel's two buttons: adapters from the boxes' texts onto the typed
// operations, and from their result back into the boxes.
#include "engine/engine.h"

#include "core/limits.h"
#include "core/numbers.h"
#include "core/view.h"
#include "editions/texts.h"
#include "platform/desktop.h"

#include <optional>

namespace {

Outcome tell(Desktop &desktop, const QString &text)
{
    desktop.message(text, QString());
    // Always Refused, so each failed check can return in one line.
    return Outcome::Refused;
}

} // namespace

Outcome Engine::readSingleCv()
{
    // A running operation refuses silently, before any box is read or changed.
    if (m_gate.busy())
        return Outcome::Refused;
    const Texts &t = m_texts;
    if (!portOpen())
        return tell(*m_desktop, t.msgReadNoPort);
    // Text that is not a whole number counts as no input.
    const std::optional<int> cv = wholeNumber(m_panel.boxText(PanelView::Box::Cv));
    if (!cv)
        return tell(*m_desktop, t.msgReadNoCv);
    // The range is checked here so the panel's own message is shown before readCvs() would refuse.
    if (*cv > Limits::MaxCv)
        return tell(*m_desktop, t.msgReadCvTooHigh);
    // With Return, the read does not wait for surplus bytes, so the panel gets its answer at once.
    const CvsResult result = readCvs({*cv}, AfterAnswer::Return);
    // value(0) gives a default CvValue when the result is empty, so the boxes stay untouched.
    if (const std::optional<int> value = result.cvs.value(0).value) {
        m_panel.setBoxText(PanelView::Box::Value, valueText(*value));
        m_panel.setBoxText(PanelView::Box::Binary, binaryText(*value));
    }
    return result.outcome;
}

Outcome Engine::writeSingleCv()
{
    if (m_gate.busy())
        return Outcome::Refused;
    const Texts &t = m_texts;
    if (!portOpen())
        return tell(*m_desktop, t.msgWriteNoPort);
    const QString cvText = m_panel.boxText(PanelView::Box::Cv);
    const std::optional<int> cv = wholeNumber(cvText);
    if (!cv)
        return tell(*m_desktop, t.msgWriteNoCv);
    if (*cv > Limits::MaxCv)
        return tell(*m_desktop, t.msgWriteCvTooHigh);

    int value = 0;
    QString valueText;
    // binaryEntry() decides which box is the source. The other box is then rewritten from the
    // parsed value, for example 5 typed in the value box fills the binary box with binaryText(5).
    if (!m_panel.binaryEntry()) {
        valueText = m_panel.boxText(PanelView::Box::Value);
        const std::optional<int> v = wholeNumber(valueText);
        if (!v)
            return tell(*m_desktop, t.msgNoValue);
        if (*v > Limits::MaxValue)
            return tell(*m_desktop, t.msgValueTooHighDecimal);
        value = *v;
        m_panel.setBoxText(PanelView::Box::Binary, binaryText(value));
    } else {
        const std::optional<int> v = binaryNumber(m_panel.boxText(PanelView::Box::Binary));
        if (!v)
            return tell(*m_desktop, t.msgNoValue);
        if (*v > Limits::MaxValue)
            return tell(*m_desktop, t.msgValueTooHighBinary);
        value = *v;
        valueText = QString::number(value);
    }
    m_panel.setBoxText(PanelView::Box::Value, valueText);
    // The typed texts go along with the numbers, so the row can keep them as typed.
    const CvsResult result = writeCvs({CvWrite{*cv, value, cvText, valueText}}, false, AfterAnswer::Return);
    // Confirmed: the CV and the value as they were typed.
    if (result.cvs.value(0).why == CvFailure::None && result.outcome != Outcome::Refused) {
        m_panel.setBoxText(PanelView::Box::Cv, cvText);
        m_panel.setBoxText(PanelView::Box::Value, valueText);
    }
    return result.outcome;
}
