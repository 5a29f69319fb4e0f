#include "app/engine.h"

#include "core/operation.h"
#include "link/portfile.h"
#include "link/portops.h"
#include "link/receive.h"
#include "link/serialport.h"
#include "platform/desktop.h"
#include "table/cvtable.h"

#include <QDir>

Engine::Engine(const Texts &texts, View &view, std::unique_ptr<SerialPort> port, std::unique_ptr<Desktop> desktop,
               QObject *parent)
    : QObject(parent), m_texts(texts), m_grid(view), m_desktop(std::move(desktop)), m_port(std::move(port))
{
    m_context.reset(new Context{m_texts, m_state, *m_port, *m_desktop, m_grid, view});
    Context &ctx = *m_context;
    connect(m_port.get(), &SerialPort::onComm, this, [&ctx] { MSComTest_OnComm(ctx); });
    connect(m_port.get(), &SerialPort::lineQuiet, this, [&ctx] { reportStrayBytes(ctx); });
}

Engine::~Engine() = default;

void Engine::startUp(const QString &programFolder, const QString &portFolder)
{
    m_state.Programmpfad = QDir::cleanPath(programFolder);
    const QString folder = portFolder.isEmpty() ? programFolder : portFolder;
    m_state.ComDatei = QDir(QDir::cleanPath(folder)).filePath(QStringLiteral("Com.TXT"));
    ComDateiLesen(*m_context);
    m_state.Zeilenzahl = 20;
    TabelleAnlegen(*m_context);
    if (!m_state.PortOffen)
        portButtonsAfter(*m_context, PortEvent::NotOpenAtStart);
}
