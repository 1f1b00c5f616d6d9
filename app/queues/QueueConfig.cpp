#include "QueueConfig.h"

#include "App.h"

Q_LOGGING_CATEGORY(lcQueues, "cardovel.queues")

namespace QueueConfig {

namespace {
struct Setting {
    const char *key;
    const char *value;
};

// Values fixed for this build of the application.
constexpr Setting kSettings[] = {
    // "LC_ALL=C": the C locale makes lpadmin, lpstat and friends answer with
    // the untranslated texts that LpadminOutcome compares against.
    {"cupsLocale", "LC_ALL=C "},
};

QString setting(const char *key)
{
    for (const Setting &s : kSettings)
        if (qstrcmp(s.key, key) == 0)
            return QString::fromUtf8(s.value);
    return QString();
}
} // namespace

// One address for the whole application: the application object keeps it.
QString supportEmail()
{
    return App::supportEmail();
}

QString cupsLocalePrefix()
{
    return setting("cupsLocale");
}

} // namespace QueueConfig
