#pragma once

#include <QList>
#include <QWidget>

#include "NetworkCommands.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QFrame;
class PagePanel;
class PopupMenu;

// A dotted four-part address: four fields of at most three digits with "."
// between them. StringValue joins the four texts as they stand, so it is
// "..." when nothing is typed.
class IPFld : public QWidget {
    Q_OBJECT
public:
    explicit IPFld(QWidget *parent = nullptr);
    QLineEdit *OneFld() const { return m_fields[0]; }
    QLineEdit *TwoFld() const { return m_fields[1]; }
    QLineEdit *ThreeFld() const { return m_fields[2]; }
    QLineEdit *FourFld() const { return m_fields[3]; }
    QLabel *Label1() const { return m_dots[0]; }
    QLabel *Label2() const { return m_dots[1]; }
    QLabel *Label3() const { return m_dots[2]; }
    QString StringValue() const;

private:
    QLineEdit *m_fields[4];
    QLabel *m_dots[3];
};

// The wired and Wi-Fi network configuration wizard of a ZPL printer, shown
// over the main window. Its whole state is its controls; Setup reads them
// into NetworkEntries, builds the commands, asks, and sends them raw to the
// Maintenance tab's queue.
class NetSettings : public QWidget {
    Q_OBJECT
public:
    explicit NetSettings(QWidget *parent = nullptr);

    // Frame.
    QPushButton *SaveBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    PagePanel *mainPanelPnl = nullptr;
    // Radio sets: member 0 and member 1.
    QRadioButton *NetType[2] = {};
    QRadioButton *ServTypRad[2] = {};
    QRadioButton *IPTypeRad[2] = {};
    QRadioButton *WIFIKeyStorageRad[2] = {};
    // Page 2.
    QLineEdit *HostFld = nullptr;
    PagePanel *IPPanel = nullptr;
    IPFld *IPAddFld = nullptr;
    IPFld *SubFld = nullptr;
    IPFld *GateFld = nullptr;
    PopupMenu *ClientIDEnPop = nullptr;
    PopupMenu *ClientIDTypPop = nullptr;
    QLineEdit *ClientIDPreFld = nullptr;
    QLineEdit *ClientIDSufFld = nullptr;
    // Page 3.
    PopupMenu *WIFIBandPop = nullptr;
    QLabel *WIFICAreaLbl = nullptr;
    PopupMenu *WIFICareaPop = nullptr;
    QLabel *WIFIchlistLbl = nullptr;
    QLineEdit *WIFIchlistFld = nullptr;
    QLineEdit *WIFISSIDFld = nullptr;
    PopupMenu *WIFISecModePop = nullptr;
    PopupMenu *WIFIAuthTypPop = nullptr;
    PopupMenu *WIFIwepindPop = nullptr;
    QLabel *WIFIKeyStorageLbl = nullptr;
    QLabel *WIFIKeyLbl = nullptr;
    QLabel *WIFIKeyLbl2 = nullptr;
    QLabel *WIFIKeyLbl3 = nullptr;
    QLabel *WIFIKeyLbl4 = nullptr;
    QLineEdit *WIFIKeyFld = nullptr;
    QLineEdit *WIFIKeyFld2 = nullptr;
    QLineEdit *WIFIKeyFld3 = nullptr;
    QLineEdit *WIFIKeyFld4 = nullptr;

    // What the controls hold, as the command builder takes it.
    NetConfig::NetworkEntries entries() const;
    // Why the chosen printer cannot take its network settings from here
    // (it is not connected by USB); empty when it can.
    QString notConnectedByUsb() const;

    // Builds the commands; on a refusal shows why and stays open; asks
    // "Update Printer Network Settings?" (only "yes" sends), sends the job to
    // the Maintenance tab's queue and closes the wizard.
    void MakeNetworkSettings();
    static QString calculatepsk(const QString &essid, const QString &passPhrase)
    {
        return NetConfig::calculatepsk(essid, passPhrase);
    }

public slots:
    void SaveBtn_Action();
    void CancelBtn_Action();
    void mainPanelPnl_Change();
    void IPTypeRad_Action(int index);
    void WIFISecModePop_Change();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void closeWizard();
    // The page of IPPanel that goes with the IP type and connection chosen.
    int ipPanelPage() const;
    bool m_sending = false;
};
