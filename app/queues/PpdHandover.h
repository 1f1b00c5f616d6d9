#pragma once

#include "QueueCommands.h"

#include <QString>

namespace UtilityMod {

// The PPD that root's lpadmin reads. The queue's PPD lies in the PPD folder,
// which the printer administrators may write: between its write and the
// lpadmin run any of them could put a link to another file under its name,
// and root's lpadmin would send that file to the scheduler as the queue's
// PPD. So root never opens it there. lpadmin gets a copy in this user's
// private spool folder (mode 0700, which only this user and root may
// enter) of the bytes that the PPD writer produced for that path in this
// run; for a PPD this run did not write, of the file read once from the
// opened PPD folder as this user, a link in its place refused. The PPD
// folder keeps the PPD where the installed-queue table reads it.
//
//     const PpdHandover ppd(plan.lpadmin, plan.ppdPath);
//     if (!ppd.ok()) { show ppd.error(); return; }
//     run ppd.lpadmin();   // "-P" names the copy
//                          // the copy goes when ppd goes
class PpdHandover {
public:
    // A command without "-P" (the variants without a PPD) needs no copy.
    PpdHandover(const Command &lpadmin, const QString &ppdPath);
    ~PpdHandover();
    PpdHandover(const PpdHandover &) = delete;
    PpdHandover &operator=(const PpdHandover &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    // For the user: which PPD, and why it cannot be handed over.
    QString error() const { return m_error; }
    // The command to run: the "-P" argument names the copy.
    Command lpadmin() const { return m_lpadmin; }
    // The copy ("" when the command has no "-P").
    QString copyPath() const { return m_copy; }

private:
    Command m_lpadmin;
    QString m_copy;
    QString m_error;
};

} // namespace UtilityMod
