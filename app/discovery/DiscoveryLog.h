#pragma once

#include <QLoggingCategory>

// The logging category of printer discovery.
Q_DECLARE_LOGGING_CATEGORY(lcDiscovery)
