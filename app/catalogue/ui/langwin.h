#pragma once

#include "ChooserSheet.h"
#include "Choosers.h"

// The command-language chooser: for models that run IPL, ESIM or Direct
// Protocol / Fingerprint, asks which one the printer is set to and writes the
// choice as the settings record's Language through the writer it is given.
class langwin : public ChooserSheet {
    Q_OBJECT
public:
    langwin(UtilityMod::RecordWriter write, QWidget *parent = nullptr);

    // Makes a new chooser, shows it as a sheet over the parent and returns
    // when it has closed; Language then holds the choice.
    static void choose(QWidget *parent, UtilityMod::RecordWriter write);

private slots:
    void Event_Open();
    void PopupMenu1_Change();
    void PushButton1_Action();

private:
    UtilityMod::RecordWriter m_write;
};
