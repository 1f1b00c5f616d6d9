// Test and benchmark publisher: registers many DNS-SD services from one
// Avahi client, or keeps the network busy.
//
//   publish_many COUNT PREFIX TYPE [TXT...]
//       Publishes COUNT services "PREFIX 001".. with the given TXT entries,
//       prints "ready COUNT" once all are established, runs until SIGTERM.
//   publish_many --churn PERIOD_MS PREFIX TYPE
//       Every PERIOD_MS adds a new service and withdraws the one added 40
//       periods earlier, so browsers see a steady stream of new and removed
//       services and the network never falls quiet.

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/error.h>
#include <avahi-common/simple-watch.h>
#include <avahi-common/timeval.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

AvahiSimplePoll *g_poll;
AvahiClient *g_client;
std::string g_prefix, g_type;
std::vector<std::string> g_txt;
int g_count = 0, g_established = 0, g_period = 0, g_serial = 0;
std::deque<AvahiEntryGroup *> g_churn;
// Services alive at once while churning. Each must outlive its probing
// (about 750 ms) to be seen at all, so at short periods many overlap.
constexpr size_t kChurnAlive = 40;

void groupCallback(AvahiEntryGroup *, AvahiEntryGroupState state, void *)
{
    if (state == AVAHI_ENTRY_GROUP_ESTABLISHED && g_period == 0 && ++g_established == g_count) {
        printf("ready %d\n", g_count);
        fflush(stdout);
    } else if (state == AVAHI_ENTRY_GROUP_COLLISION || state == AVAHI_ENTRY_GROUP_FAILURE) {
        fprintf(stderr, "publish_many: group failed: %s\n",
                avahi_strerror(avahi_client_errno(g_client)));
    }
}

// Adds one service to a group; returns false on failure.
bool addService(AvahiEntryGroup *group, const std::string &name)
{
    AvahiStringList *txt = nullptr;
    for (const std::string &t : g_txt)
        txt = avahi_string_list_add(txt, t.c_str());
    const int r = avahi_entry_group_add_service_strlst(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                       AvahiPublishFlags(0), name.c_str(),
                                                       g_type.c_str(), nullptr, nullptr, 631, txt);
    avahi_string_list_free(txt);
    if (r < 0)
        fprintf(stderr, "publish_many: %s: %s\n", name.c_str(), avahi_strerror(r));
    return r >= 0;
}

void churnTick(AvahiTimeout *t, void *)
{
    AvahiEntryGroup *group = avahi_entry_group_new(g_client, groupCallback, nullptr);
    char name[256];
    snprintf(name, sizeof name, "%s %05d", g_prefix.c_str(), ++g_serial);
    if (group && addService(group, name) && avahi_entry_group_commit(group) >= 0)
        g_churn.push_back(group);
    if (g_churn.size() > kChurnAlive) {
        avahi_entry_group_free(g_churn.front());
        g_churn.pop_front();
    }
    struct timeval tv;
    avahi_simple_poll_get(g_poll)->timeout_update(t, avahi_elapse_time(&tv, g_period, 0));
}

void start()
{
    if (g_period > 0) {
        struct timeval tv;
        avahi_simple_poll_get(g_poll)->timeout_new(avahi_simple_poll_get(g_poll),
                                                   avahi_elapse_time(&tv, 0, 0), churnTick,
                                                   nullptr);
        return;
    }
    // One group per service: Avahi limits the entries of one group (32 by default).
    for (int i = 1; i <= g_count; ++i) {
        AvahiEntryGroup *group = avahi_entry_group_new(g_client, groupCallback, nullptr);
        char name[256];
        snprintf(name, sizeof name, "%s %03d", g_prefix.c_str(), i);
        if (!group || !addService(group, name) || avahi_entry_group_commit(group) < 0)
            exit(1);
    }
}

void clientCallback(AvahiClient *c, AvahiClientState state, void *)
{
    g_client = c;
    if (state == AVAHI_CLIENT_S_RUNNING)
        start();
    else if (state == AVAHI_CLIENT_FAILURE)
        avahi_simple_poll_quit(g_poll);
}

void onSignal(int) { avahi_simple_poll_quit(g_poll); }

} // namespace

int main(int argc, char **argv)
{
    int arg = 1;
    if (argc > 1 && !strcmp(argv[1], "--churn")) {
        if (argc < 5)
            return 2;
        g_period = atoi(argv[2]);
        arg = 3;
    } else {
        if (argc < 4)
            return 2;
        g_count = atoi(argv[1]);
        arg = 2;
    }
    g_prefix = argv[arg];
    g_type = argv[arg + 1];
    for (int i = arg + 2; i < argc; ++i)
        g_txt.push_back(argv[i]);

    g_poll = avahi_simple_poll_new();
    signal(SIGTERM, onSignal);
    signal(SIGINT, onSignal);
    int error = 0;
    AvahiClient *client = avahi_client_new(avahi_simple_poll_get(g_poll), AvahiClientFlags(0),
                                           clientCallback, nullptr, &error);
    if (!client) {
        fprintf(stderr, "publish_many: %s\n", avahi_strerror(error));
        return 1;
    }
    avahi_simple_poll_loop(g_poll);
    // Withdraws the services, so the network hears them go.
    avahi_client_free(client);
    return 0;
}
