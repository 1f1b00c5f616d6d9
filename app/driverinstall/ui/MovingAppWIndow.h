#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class ProgressWheel;

// Shown instead of the main window when Cardovel does not run from the
// Applications folder: it copies the bundle there, starts the copy and
// quits, all in its open handler.
class MovingAppWIndow : public QDialog {
    Q_OBJECT
public:
    // The shared instance, created on first use.
    static MovingAppWIndow *instance();

    QLabel *Label1() const { return m_label; }
    ProgressWheel *ProgressWheel1() const { return m_wheel; }

    // The bundle to move and its executable's name; the running ones unless
    // set (tests).
    void setBundle(const QString &bundlePath, const QString &exeName);
    // Documents the application was started with: the copy gets them.
    void setDocuments(const QStringList &documents) { m_documents = documents; }
    // "NAME=value" entries the copy gets in its environment.
    void setEnvironment(const QStringList &environment) { m_environment = environment; }

    void Event_Open();

protected:
    void showEvent(QShowEvent *event) override;

private:
    explicit MovingAppWIndow(QWidget *parent = nullptr);
    QLabel *m_label;
    ProgressWheel *m_wheel;
    QString m_bundle;
    QString m_exeName;
    QStringList m_documents;
    QStringList m_environment;
    bool m_opened = false;
};
