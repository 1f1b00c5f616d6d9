#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// The test document chooser: Browse puts the chosen PDF, JPEG or PNG file
// into UtilityMod::extractionImage; Print closes once a file is chosen.
class pdfSelect : public QDialog {
    Q_OBJECT
public:
    // The open window, or a new one (a closed window counts as none).
    static pdfSelect *instance(QWidget *parent = nullptr);

    QLabel *decLbl;
    QLineEdit *locFld;
    QPushButton *browseBtn;
    QPushButton *cancelBtn;
    QPushButton *printBtn;

    // The file dialog's filter (JPEG and PNG first, then PDF).
    static QString fileFilter();
    // Tests replace the system's open dialog; it returns a path or "".
    static void setOpenDialogHook(std::function<QString(QWidget *, const QString &)> hook);

public slots:
    void browseBtn_Action();
    void printBtn_Action();
    void cancelBtn_Action();

protected:
    void reject() override; // Escape: Cancel, only while Cancel is shown
    void closeEvent(QCloseEvent *event) override;

private:
    explicit pdfSelect(QWidget *parent);
    static QPointer<pdfSelect> s_open;
};
