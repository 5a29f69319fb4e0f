#pragma once

#include "app/desktop.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A desktop that records what the program asks of it and answers from queues.
class FakeDesktop : public Desktop
{
public:
    struct Message {
        QString text;
        QString title;
    };
    QList<Message> messages;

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

    // Runs at each message, e.g. to act while a box would be open.
    std::function<void(const QString &)> onMessage;

    void message(const QString &text, const QString &title) override
    {
        messages.append({text, title});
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
        explicit FakeProgress(FakeDesktop &d) : m_d(d) { }
        bool setValue(int value) override
        {
            m_d.progressValues.last() << value;
            if (m_d.onProgress)
                m_d.onProgress(value);
            return m_d.cancelAt < 0 || value < m_d.cancelAt;
        }

    private:
        FakeDesktop &m_d;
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
