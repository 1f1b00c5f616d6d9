#pragma once

#include "Keys.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>

namespace UtilityMod {

// Reading a key the record does not hold.
class KeyNotFound : public std::out_of_range {
public:
    explicit KeyNotFound(const QString &key);
    QString key;
};

// The settings record: keys that compare without regard to case, kept in the
// order in which each key was first stored (storing under an existing key
// keeps its place and its first spelling). Values are text, Boolean or
// integer; every reader also accepts their text forms ("True", "False",
// decimal text), which is what a read-back stores. Keys are named through
// Keys (Keys.h), never by a free string.
class PrinterVars {
public:
    int count() const { return m_entries.size(); }
    // The stored spelling and the value of the index-th key, for code that
    // walks the whole record (packing, export).
    QString key(int index) const { return m_entries.at(index).key; }
    QVariant valueAt(int index) const { return m_entries.at(index).value; }
    bool hasKey(Key key) const { return indexOf(key.toString()) >= 0; }
    // Throws KeyNotFound when the record lacks the key.
    QVariant value(Key key) const;
    void setValue(Key key, const QVariant &value);
    void remove(Key key);

    // Readers that convert, each throwing KeyNotFound for a missing key.
    QString text(Key key) const;   // the text form
    bool boolean(Key key) const;   // "True"/"False" (any case), or a number other than 0
    qint64 integer(Key key) const; // the whole number the text starts with, 0 for none
    double number(Key key) const;  // the number the text starts with, 0 for none
    // The text form, or fallback when the record lacks the key.
    QString textOr(Key key, const QString &fallback = QString()) const;

    // A piece of a stored document (an installed queue's PPD) whose name the
    // table lacks, as an earlier version may have written it: kept as it
    // stands, so writing the PPD again gives it back. Nothing else stores
    // under a free name.
    void keepStoredPiece(const QString &name, const QVariant &value);

    // The text form of any value: a Boolean as "True"/"False", a number in
    // decimal, a text unchanged.
    static QString textForm(const QVariant &value);

private:
    int indexOf(const QString &key) const;
    void store(const QString &key, const QVariant &value);
    struct Entry {
        QString key;
        QVariant value;
    };
    QList<Entry> m_entries;
};

// The record of the printer being installed or maintained. None exists until
// the first SetPrintSetDefaults; each reset replaces it by a new one.
extern std::shared_ptr<PrinterVars> printerVars;

// Line end of generated text: CR for the application's own files, LF while
// a PPD is being written. Empty until start-up sets it.
extern QString eol;
// The quote character of generated PPD text (the double quote), empty until
// start-up sets it.
extern QString spe;
// Start-up's values of the two above: eol CR, spe the double quote.
void setTextConventions();

// A new record with the 77 keys and their defaults, in their fixed order.
void SetPrintSetDefaults();

// The keys a record may carry: the 77 of the reset and those without a
// default. An imported settings file may set these only.
bool isKnownKey(const QString &key);

} // namespace UtilityMod
