/*
 * Builds the process-wide Qt state on the first startQt call and reuses it afterwards; fail and
 * skip both print to standard error and end the process.
 */
#include "FuzzSupport.h"

#include "Paths.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

QString startQt()
{
    // QCoreApplication keeps referring to argc and argv, so they must outlive this call.
    static int argc = 1;
    static char name[] = "cardovel-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = nullptr;
    static QTemporaryDir *root = nullptr;
    if (!app) {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        app = new QCoreApplication(argc, argv);
        root = new QTemporaryDir();
        platform::Paths::instance().setRoot(root->path());
        platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_FUZZ_RESOURCES "/"));
    }
    return root->path();
}

void fail(const char *what, const QByteArray &detail)
{
    // Encoding keeps raw input on one line: a newline prints as %0A.
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n%s\n", what, detail.toPercentEncoding(" /:=\"").constData());
    std::abort();
}

void skip(const char *reason)
{
    std::fprintf(stderr, "FUZZ SKIPPED: %s\n", reason);
    // Skips atexit handlers and static destructors.
    std::_Exit(77);
}

} // namespace fuzz
