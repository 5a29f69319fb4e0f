#pragma once

#include "fuzz/fuzzinput.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QByteArray>

#include <cstdlib>

// libFuzzer calls the target once per input: the application and one window
// per edition (fake port, fake desktop, program folder of its own) are built
// on the first call and live for the whole run.
inline TestWindow &fuzzWindow(bool german = false)
{
    static TestWindow **windows = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "quenrow-fuzz";
        static char *argv[] = {name, nullptr};
        static QApplication *app = new QApplication(argc, argv);
        static TestWindow *w[2] = {new TestWindow(englishTexts()), new TestWindow(germanTexts())};
        // The windows before the application, and their temporary folders with them.
        std::atexit([] {
            delete w[0];
            delete w[1];
            delete app;
        });
        return w;
    }();
    return *windows[german ? 1 : 0];
}

