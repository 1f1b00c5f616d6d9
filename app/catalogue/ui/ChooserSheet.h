#pragma once

#include "ComboBoxPopup.h"
#include "Keys.h"

#include <QDialog>
#include <QList>
#include <QRect>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace UtilityMod {
// Writes one key of the settings record. The choosers hand their choice to
// the caller through it; the model step passes the record's setter.
using RecordWriter = std::function<void(Key key, const QString &value)>;
} // namespace UtilityMod

// The translucent dark band across the top of a chooser, behind its title.
class HeaderBand : public QWidget {
public:
    explicit HeaderBand(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// What the two choosers share: a 670 x 250 sheet over the main window with a
// header band and title, an explanation, one popup and an OK button that is
// the only way out (no Cancel: the popup always holds a choice, which Escape
// and the close box take as OK does).
// Controls keep their places by anchors as the sheet is resized.
class ChooserSheet : public QDialog {
public:
    struct Geometry {
        QRect text;   // explanation
        QRect popup;
        QRect button; // OK
    };
    ChooserSheet(QWidget *parent, const QString &title, const QString &explanation, const Geometry &geometry);

    QWidget *Rectangle1() const { return m_band; }
    QWidget *Rectangle2() const { return m_area; }
    QLabel *Label2() const { return m_title; }
    QLabel *StaticText1() const { return m_text; }
    QComboBox *PopupMenu1() const { return m_popupBox; }
    QPushButton *PushButton1() const { return m_ok; }

    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    ComboBoxPopup &popup() { return m_popup; }

private:
    enum Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    struct Anchored {
        QWidget *widget;
        QRect rect;
        int anchors;
    };
    void anchor(QWidget *widget, const QRect &rect, int anchors);

    // In the order Tab reads them: the explanation, the choice, then OK.
    QWidget *m_area;
    QLabel *m_text;
    QComboBox *m_popupBox;
    QPushButton *m_ok;
    HeaderBand *m_band;
    QLabel *m_title;
    ComboBoxPopup m_popup;
    QList<Anchored> m_anchored;
};
