// A launch agent's property list: read by the launchctl stand-in (which runs
// its program) and compared with the one the application would write.
#include "DriverMod.h"
#include "FuzzSupport.h"
#include "LaunchAgents.h"

#include <QTime>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

namespace {

void readBoth(const QByteArray &plist)
{
    platform::LaunchAgents::AgentPlist agent;
    QString why;
    if (platform::LaunchAgents::parseAgentPlist(plist, &agent, &why)
        && (agent.label.isEmpty() || agent.label.contains(QLatin1Char('/')) || agent.program.isEmpty()))
        fuzz::fail("an agent without a usable label or program was accepted", plist);
    DriverMod::comparedPart(plist);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    readBoth(fuzz::bytes(data, size));
    // The list the application writes, with the input put in at a place
    // its first two bytes choose: changes deep inside a well-formed list.
    static const QByteArray written = DriverMod::launchAgentText(QTime(3, 7));
    if (size >= 2) {
        const qsizetype at = (data[0] << 8 | data[1]) % (written.size() + 1);
        readBoth(written.left(at) + fuzz::bytes(data + 2, size - 2) + written.mid(at));
    }
    return 0;
}
