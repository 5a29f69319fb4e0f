#include "link/frames.h"

#include "core/limits.h"
#include "link/answer.h"
#include "link/portsession.h"
#include "link/serialport.h"

QByteArray Vorspann()
{
    return QByteArray("\x10\x08\x00\x18", 4);
}

QByteArray RahmenBilden(Direction direction, int cv, int value)
{
    if (cv < 0 || cv > Limits::MaxCv || value < 0 || value > Limits::MaxValue)
        return {};
    const int page = cv / 256;
    const int command = 136 + (direction == Direction::Read ? 4 : 0) + page;
    const int address = cv - 256 * page;
    const int data = direction == Direction::Read ? 0 : value;
    QByteArray frame(4, Qt::Uninitialized);
    frame[0] = char(command);
    frame[1] = char(address);
    frame[2] = char(data);
    frame[3] = char(command ^ address ^ data);
    return frame;
}

bool Senden(PortSession &session, Answer &answer, const QByteArray &bytes, bool pause,
            const std::function<bool(int sentBytes)> &afterByte)
{
    SerialPort &port = session.port();
    port.setHandshaking(SerialPort::RtsCts);
    const auto stop = [&answer](int sent) {
        answer.sent(sent, true);
        return false;
    };
    for (int i = 0; i < bytes.size(); ++i) {
        if (pause)
            port.pauseByteTime();
        if (!port.waitForCts(CtsTimeoutMs)) {
            if (!port.isOpen()) {
                session.lost();
                return stop(i);
            }
            // Never wait for ever: a switched-off interface would freeze the window.
            session.notReady(CtsTimeoutMs / 1000);
            return stop(i);
        }
        // The interface may answer a group as soon as its last byte is out.
        answer.sent(i + 1, false);
        // The byte itself, not a copy: this runs for every byte of a table.
        if (!port.output(QByteArray::fromRawData(bytes.constData() + i, 1))) {
            session.lost();
            return stop(i);
        }
        if (afterByte && !afterByte(i + 1))
            return stop(i + 1);
    }
    answer.sent(int(bytes.size()), true);
    return true;
}
