#pragma once

#include "ChooserSheet.h"
#include "Choosers.h"

// The resolution chooser: offers the resolutions of the model's DPIOpts
// list and narrows DPI and DPIOpts to the one chosen, through the writer it
// is given, from the moment it opens.
class reswin : public ChooserSheet {
    Q_OBJECT
public:
    reswin(const QString &dpiOpts, UtilityMod::RecordWriter write, QWidget *parent = nullptr);

    // Makes a new chooser for the DPIOpts list, shows it as a sheet over the
    // parent and returns when it has closed with a resolution chosen.
    static void choose(QWidget *parent, const QString &dpiOpts, UtilityMod::RecordWriter write);

private slots:
    void PopupMenu1_Change();
    void PushButton1_Action();

private:
    UtilityMod::RecordWriter m_write;
};
