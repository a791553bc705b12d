// One application object for every window test; offscreen unless a platform is named.
#include "application.h"
#include "pictures.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Tests run without a display unless the environment names a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // When no runtime folder is set, a private one in the temp folder is created, readable only by
    // its owner, and used.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/wilks-ui-test-runtime");
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
    testing::InitGoogleTest(&argc, argv);
    toolkit::TApplication app(argc, argv);
    // Initialize reads the decimal separator before any test runs.
    app.Initialize();
    // Error boxes use Title as their caption.
    app.Title = QStringLiteral("Wilks calculator v.1.0");
    app.setWindowIcon(LifterIcon());
    return RUN_ALL_TESTS();
}
