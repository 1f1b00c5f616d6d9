#pragma once

#include <QString>

class PrivateCupsd;
class TempRoot;

// For tests that install a queue through the real installer and print its
// test label at a loopback printer.

// Starts the private scheduler with the socket backend and the system
// filters a test label passes through before the driver's (the picture
// becomes a PDF), and points the CUPS tools the product runs at it
// (CUPS_SERVER, CUPS_SERVERROOT) until leavePrintingScheduler().
bool startPrintingScheduler(PrivateCupsd &cupsd);
void leavePrintingScheduler();

// What the driver installation leaves in the temporary root for a queue to
// print: the PPD folder, and the raster filter by the name the PPD writer
// gives it, the bundle's own program copied into the printer folder's
// Filters as the installation copies it (root's, mode 0755). The root is
// opened (0755) for the scheduler's filter user to walk down to it.
bool installDriverFilter(const TempRoot &root, const QString &rasterFilter);
