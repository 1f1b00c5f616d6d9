/*
 * Defines the category that the discovery code's log messages go through.
 */
#include "DiscoveryLog.h"

Q_LOGGING_CATEGORY(lcDiscovery, "cardovel.discovery")
