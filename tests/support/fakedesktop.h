#pragma once

#include "platform/desktop.h"
#include "platform/progresswait.h"

#include <QEventLoop>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// A desktop that records what the program asks of it and answers from queues.
class FakeDesktop : public Desktop
{
public:
    struct Message {
        QString text;
        QString title;
        int progressOpen = 0; // displays up while it was shown
        const QObject *owner = nullptr; // the owner window when it was shown
    };
    QList<Message> messages;
    QObject *owner = nullptr;

    // Answers of the coming dialogs; an empty text or an empty queue is Cancel.
    QStringList openAnswers;
    QStringList saveAnswers;
    QStringList openFilters;
    QStringList saveFilters;
    int openDialogs = 0;
    int saveDialogs = 0;

    // Printer dialog: nullopt = cancelled.
    std::optional<PrintSettings> printerAnswer;
    int printerDialogs = 0;
    QStringList printed;          // one entry per document
    QList<PrintSettings> printedWith;
    QString printError;           // returned by printDocument

    struct ShellCall {
        QString file;
        QString verb;
    };
    QList<ShellCall> shellCalls;
    bool shellResult = true;

    int endProgramCalls = 0;

    // Folders this user may not write to, and the user's settings folder.
    QStringList readOnlyFolders;
    QString configFolder = QStringLiteral("/nonexistent/config");

    // Progress displays: the values each one was given; cancelAt = the value
    // at which the user presses Cancel (-1: never).
    QList<QList<int>> progressValues;
    QStringList progressLabels;
    int progressMaximum = -1;
    int cancelAt = -1;
    std::function<void(int)> onProgress;
    // Progress displays up right now; each message notes how many were up.
    int progressOpen = 0;
    // Waits for the answer: the time asked for by each idle(). They take no
    // time and see no events unless realTimeWaits is set; onIdle runs at each,
    // e.g. to deliver an answer, and cancelWhileWaiting presses Cancel there.
    QList<int> idleCalls;
    std::function<void(int)> onIdle;
    bool realTimeWaits = false;
    bool cancelWhileWaiting = false;

    // Runs at each message, e.g. to act while a box would be open.
    std::function<void(const QString &)> onMessage;

    // The file a save rewrites in place; a QFile unless set.
    std::function<std::unique_ptr<QFileDevice>(const QString &path)> rewriteFile;
    std::unique_ptr<QFileDevice> fileToRewrite(const QString &path) override
    {
        return rewriteFile ? rewriteFile(path) : Desktop::fileToRewrite(path);
    }

    void setOwner(QObject *window) override { owner = window; }
    void message(const QString &text, const QString &title) override
    {
        messages.append({text, title, progressOpen, owner});
        if (onMessage)
            onMessage(text);
    }
    std::optional<QString> openFileName(const QString &filter) override
    {
        ++openDialogs;
        openFilters << filter;
        if (openAnswers.isEmpty())
            return std::nullopt;
        const QString a = openAnswers.takeFirst();
        if (a.isEmpty())
            return std::nullopt;
        return a;
    }
    std::optional<QString> saveFileName(const QString &filter) override
    {
        ++saveDialogs;
        saveFilters << filter;
        if (saveAnswers.isEmpty())
            return std::nullopt;
        const QString a = saveAnswers.takeFirst();
        if (a.isEmpty())
            return std::nullopt;
        return a;
    }
    std::optional<PrintSettings> showPrinter() override
    {
        ++printerDialogs;
        return printerAnswer;
    }
    QString printDocument(const QString &text, const PrintSettings &settings) override
    {
        if (!printError.isEmpty())
            return printError;
        printed << text;
        printedWith << settings;
        return {};
    }
    bool openWithLinkedApp(const QString &file, const QString &verb) override
    {
        shellCalls.append({file, verb});
        return shellResult;
    }
    void endProgram() override { ++endProgramCalls; }
    bool canWriteFolder(const QString &folder) override { return !readOnlyFolders.contains(folder); }
    QString userConfigFolder() override { return configFolder; }

    class FakeProgress : public Progress
    {
    public:
        explicit FakeProgress(FakeDesktop &d) : m_d(d) { ++m_d.progressOpen; }
        ~FakeProgress() override { --m_d.progressOpen; }
        bool setValue(int value) override
        {
            m_d.progressValues.last() << value;
            if (m_d.onProgress)
                m_d.onProgress(value);
            return m_d.cancelAt < 0 || value < m_d.cancelAt;
        }
        Wait idle(int ms) override
        {
            m_d.idleCalls << ms;
            if (m_d.onIdle)
                m_d.onIdle(ms);
            if (const auto settled = m_wait.settled(m_d.cancelWhileWaiting))
                return *settled;
            if (m_d.realTimeWaits)
                m_wait.run(ms, nullptr, QEventLoop::AllEvents);
            return m_wait.settled(false).value_or(Wait::Quiet);
        }
        void wake() override { m_wait.wake(); }

    private:
        FakeDesktop &m_d;
        ProgressWait m_wait;
    };
    std::unique_ptr<Progress> startProgress(const QString &label, const QString &, int maximum) override
    {
        progressLabels << label;
        progressValues.append(QList<int>{});
        progressMaximum = maximum;
        return std::make_unique<FakeProgress>(*this);
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const Message &m : messages)
            texts << m.text;
        return texts;
    }
};
