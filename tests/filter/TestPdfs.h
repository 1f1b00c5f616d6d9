#pragma once
// PDFs for the filter's tests, written with libqpdf: a 4 x 6 in shipping
// label whose Code 128 barcode lies under things a viewer shows and a
// printer does not (and beside things only a printer shows), and small
// hostile pages: soft masks nested in graphics states, forms drawn in forms,
// a page of damaged operators.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

namespace testpdf {

// Code 128's symbols as bar and space widths in modules, values 0 to 106
// (103 to 105 the start codes A, B, C, 106 the stop), from the symbology's
// published table (ISO/IEC 15417).
inline const char *const kCode128[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// The bars of text in code set B (ASCII 32 to 127): start B, the symbols,
// the check symbol (104 plus each value times its place, modulo 103), stop.
// Each bar as x and width in modules from the first bar.
inline std::vector<std::pair<int, int>> code128Bars(const std::string &text)
{
    std::vector<int> symbols{104};
    int check = 104;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int value = int(static_cast<unsigned char>(text[i])) - 32;
        symbols.push_back(value);
        check += int(i + 1) * value;
    }
    symbols.push_back(check % 103);
    symbols.push_back(106);
    std::vector<std::pair<int, int>> bars;
    int x = 0;
    for (const int s : symbols) {
        const char *widths = kCode128[s];
        for (int i = 0; widths[i]; ++i) {
            const int w = widths[i] - '0';
            if (i % 2 == 0)
                bars.emplace_back(x, w);
            x += w;
        }
    }
    return bars;
}

inline std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// "x y w h re f" for a rectangle given from the page's top left, in points.
inline std::string filled(const QRectF &r, double pageHeight)
{
    return number(r.x()) + " " + number(pageHeight - r.y() - r.height()) + " " + number(r.width()) + " "
           + number(r.height()) + " re f\n";
}

inline QPDFObjectHandle dictionary(const std::string &text)
{
    return QPDFObjectHandle::parse(text);
}

// A form XObject of size w x h drawing content.
inline QPDFObjectHandle form(QPDF &pdf, const std::string &content, double w, double h, const std::string &extra = "")
{
    QPDFObjectHandle s = QPDFObjectHandle::newStream(&pdf, content);
    s.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    s.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    s.getDict().replaceKey("/BBox", dictionary("[0 0 " + number(w) + " " + number(h) + "]"));
    if (!extra.empty()) {
        QPDFObjectHandle more = dictionary(extra);
        for (const std::string &key : more.getKeys())
            s.getDict().replaceKey(key, more.getKey(key));
    }
    return s;
}

// A page of w x h points with its content and resources.
inline QPDFObjectHandle addPage(QPDF &pdf, double w, double h, const std::string &content,
                                QPDFObjectHandle resources = QPDFObjectHandle::newDictionary())
{
    QPDFObjectHandle page = pdf.makeIndirectObject(
        dictionary("<< /Type /Page /MediaBox [0 0 " + number(w) + " " + number(h) + "] >>"));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    page.replaceKey("/Resources", resources);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    return page;
}

inline bool write(QPDF &pdf, const QString &path)
{
    try {
        // The writer keeps the name, not a copy of it, until it has written.
        const QByteArray name = path.toLocal8Bit();
        QPDFWriter writer(pdf, name.constData());
        writer.write();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// The marked-up label: where each part lies, in points from the top left of
// the 4 x 6 in page.
struct MarkedUpLabel {
    static constexpr double kWidth = 288, kHeight = 432;
    static constexpr double kModule = 1.5; // points per Code 128 module
    QRectF barcode{36, 60, 0, 90}; // 123 modules wide for 8 characters: to 220.5
    // Over the bars, each across their whole height, so that any one of
    // them left on the label spoils the barcode: a widget without the print
    // flag, a sticky note's icon, an annotation printable but hidden, and
    // optional content off when printed.
    QRectF noPrintField{60, 55, 20, 100};
    QRectF note{100, 55, 16, 100};
    QRectF hidden{140, 55, 16, 100};
    QRectF screenLayer{180, 55, 16, 100};
    QRectF printOnlyField{36, 250, 150, 40}; // the address: print flag and no-view flag
    QRectF printLayer{200, 250, 50, 40};     // optional content off on screen, on when printed
};

inline bool writeMarkedUpLabel(const QString &path, const std::string &code, const MarkedUpLabel &m = MarkedUpLabel())
{
    try {
        QPDF pdf;
        pdf.emptyPDF();
        const double H = MarkedUpLabel::kHeight;
        std::string content = "0 g\n";
        for (const auto &[x, w] : code128Bars(code))
            content += filled(QRectF(m.barcode.x() + x * MarkedUpLabel::kModule, m.barcode.y(),
                                     w * MarkedUpLabel::kModule, m.barcode.height()),
                              H);
        content += "/OC /ScreenOnly BDC\n" + filled(m.screenLayer, H) + "EMC\n";
        content += "/OC /PrintOnly BDC\n" + filled(m.printLayer, H) + "EMC\n";

        QPDFObjectHandle screenOnly = pdf.makeIndirectObject(
            dictionary("<< /Type /OCG /Name (Screen only) /Usage << /Print << /PrintState /OFF >> >> >>"));
        QPDFObjectHandle printOnly = pdf.makeIndirectObject(
            dictionary("<< /Type /OCG /Name (Print only) /Usage << /Print << /PrintState /ON >> >> >>"));
        QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
        properties.replaceKey("/ScreenOnly", screenOnly);
        properties.replaceKey("/PrintOnly", printOnly);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Properties", properties);
        QPDFObjectHandle page = addPage(pdf, MarkedUpLabel::kWidth, H, content, resources);

        QPDFObjectHandle ocProperties = QPDFObjectHandle::newDictionary();
        QPDFObjectHandle groups = QPDFObjectHandle::newArray();
        groups.appendItem(screenOnly);
        groups.appendItem(printOnly);
        ocProperties.replaceKey("/OCGs", groups);
        QPDFObjectHandle off = QPDFObjectHandle::newArray();
        off.appendItem(printOnly);
        QPDFObjectHandle config = QPDFObjectHandle::newDictionary();
        config.replaceKey("/OFF", off);
        ocProperties.replaceKey("/D", config);
        pdf.getRoot().replaceKey("/OCProperties", ocProperties);

        // Annotations: flags 4 print, 2 hidden, 32 no view; a sticky note
        // and a field without the print flag show on screen only.
        const auto annotation = [&](const std::string &head, const QRectF &r, int flags) {
            QPDFObjectHandle a = pdf.makeIndirectObject(dictionary(head));
            a.replaceKey("/Rect", dictionary("[" + number(r.x()) + " " + number(H - r.bottom()) + " " + number(r.right())
                                             + " " + number(H - r.y()) + "]"));
            a.replaceKey("/F", QPDFObjectHandle::newInteger(flags));
            QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
            ap.replaceKey("/N", form(pdf, "0 g 0 0 " + number(r.width()) + " " + number(r.height()) + " re f",
                                     r.width(), r.height()));
            a.replaceKey("/AP", ap);
            a.replaceKey("/P", page);
            return a;
        };
        QPDFObjectHandle noPrint = annotation("<< /Type /Annot /Subtype /Widget /FT /Tx /T (Office use) >>", m.noPrintField, 0);
        QPDFObjectHandle address = annotation("<< /Type /Annot /Subtype /Widget /FT /Tx /T (Address) >>", m.printOnlyField, 4 | 32);
        QPDFObjectHandle note = annotation("<< /Type /Annot /Subtype /Text /Contents (Fragile) /Name /Comment >>", m.note, 24);
        QPDFObjectHandle hidden = annotation("<< /Type /Annot /Subtype /Square >>", m.hidden, 4 | 2);
        QPDFObjectHandle annots = QPDFObjectHandle::newArray();
        for (QPDFObjectHandle a : {noPrint, address, note, hidden})
            annots.appendItem(a);
        page.replaceKey("/Annots", annots);
        QPDFObjectHandle fields = QPDFObjectHandle::newArray();
        fields.appendItem(noPrint);
        fields.appendItem(address);
        QPDFObjectHandle acroForm = QPDFObjectHandle::newDictionary();
        acroForm.replaceKey("/Fields", fields);
        pdf.getRoot().replaceKey("/AcroForm", acroForm);
        return write(pdf, path);
    } catch (const std::exception &) {
        return false;
    }
}

// levels graphics states nested in each other, each with a soft mask: a
// viewer keeps every mask, a bitmap of the page each, until the last Q.
inline bool writeNestedSoftMasks(const QString &path, int levels, double w = 288, double h = 432)
{
    try {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFObjectHandle mask = form(pdf, "0 g 0 0 " + number(w) + " " + number(h) + " re f", w, h,
                                     "<< /Group << /S /Transparency /CS /DeviceGray >> >>");
        QPDFObjectHandle state = QPDFObjectHandle::newDictionary();
        state.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
        QPDFObjectHandle softMask = dictionary("<< /Type /Mask /S /Luminosity >>");
        softMask.replaceKey("/G", mask);
        state.replaceKey("/SMask", softMask);
        QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
        states.replaceKey("/S0", pdf.makeIndirectObject(state));
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/ExtGState", states);
        std::string content;
        for (int i = 0; i < levels; ++i)
            content += "q /S0 gs 0 0 10 10 re f\n";
        content += std::string(std::size_t(levels), 'Q');
        addPage(pdf, w, h, content, resources);
        return write(pdf, path);
    } catch (const std::exception &) {
        return false;
    }
}

// A page that draws a form that draws the next form twice, depth deep: 2 to
// the depth little squares.
inline bool writeFormsInForms(const QString &path, int depth)
{
    try {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFObjectHandle next = form(pdf, "0 0 1 1 re f", 288, 432);
        for (int i = 1; i < depth; ++i) {
            QPDFObjectHandle f = form(pdf, "/X Do /X Do", 288, 432);
            QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
            xobjects.replaceKey("/X", next);
            QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/XObject", xobjects);
            f.getDict().replaceKey("/Resources", resources);
            next = f;
        }
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/X", next);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        addPage(pdf, 288, 432, "/X Do", resources);
        return write(pdf, path);
    } catch (const std::exception &) {
        return false;
    }
}

// pages pages of a square and then operators that do not exist, count each:
// poppler complains about every one.
inline bool writeDamagedOperators(const QString &path, int pages, int count)
{
    try {
        QPDF pdf;
        pdf.emptyPDF();
        std::string content = "0 g 20 20 100 100 re f\n";
        for (int i = 0; i < count; ++i)
            content += "bad ";
        for (int p = 0; p < pages; ++p)
            addPage(pdf, 288, 432, content);
        return write(pdf, path);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace testpdf
