#pragma once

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

// The settings record: text keys that compare without regard to case, kept
// in the order in which each key was first stored (storing under an existing
// key, in any case, keeps its place and its first spelling). Values are text,
// Boolean or integer; every reader also accepts their text forms ("True",
// "False", decimal text), which is what a read-back stores.
class PrinterVars {
public:
    int count() const { return m_entries.size(); }
    QString key(int index) const { return m_entries.at(index).key; }
    bool hasKey(const QString &key) const { return indexOf(key) >= 0; }
    // Throws KeyNotFound when the record lacks the key.
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Readers that convert, each throwing KeyNotFound for a missing key.
    QString text(const QString &key) const;   // the text form
    bool boolean(const QString &key) const;   // "True"/"False" (any case), or a number other than 0
    qint64 integer(const QString &key) const; // the whole number the text starts with, 0 for none
    double number(const QString &key) const;  // the number the text starts with, 0 for none
    // The text form, or "" when the record lacks the key.
    QString textOr(const QString &key, const QString &fallback = QString()) const;

    // The text form of any value: a Boolean as "True"/"False", a number in
    // decimal, a text unchanged.
    static QString textForm(const QVariant &value);

private:
    int indexOf(const QString &key) const;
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
