#pragma once
// What a label printer receives, read back: the labels of a ZPL or EPL
// stream with their commands in order and their picture decoded, by the
// languages' published descriptions (ZPL's ^GF with its ASCII compression,
// EPL's GW with one bit per dot, 0 printing).
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>

struct PrintedLabel {
    QStringList commands; // "^PW812", "~SD15", "q812", ... in order; the graphic as its head ("^GFA,b,c,d")
    int width = 0;        // of the picture, dots
    int height = 0;
    QByteArray rows;      // height rows of (width + 7) / 8 bytes, 1 = a printed dot
    QString error;        // empty when the picture decoded whole

    bool dot(int x, int y) const
    {
        const int bpr = (width + 7) / 8;
        return (uchar(rows.at(y * bpr + x / 8)) >> (7 - x % 8)) & 1;
    }
    // The dots as a picture, black on white.
    QImage image() const
    {
        QImage out(width, height, QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.setPixel(x, y, dot(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        return out;
    }
    bool hasCommand(const QString &c) const { return commands.contains(c); }
};

namespace labelbytes {

inline int hexNibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The data of ^GFA with ZPL's ASCII compression into total bytes of rows of
// bytesPerRow.
inline QString decodeGf(const QByteArray &data, int total, int bytesPerRow, QByteArray &out)
{
    if (bytesPerRow <= 0 || total % bytesPerRow)
        return QStringLiteral("bad ^GF sizes");
    const int nibblesPerRow = bytesPerRow * 2;
    QByteArray row(nibblesPerRow, 0), previous;
    QList<QByteArray> rows;
    int filled = 0, count = 0;
    auto endRow = [&]() {
        rows << row;
        previous = row;
        row.fill(0);
        filled = 0;
    };
    for (const char c : data) {
        if (c == '\r' || c == '\n' || c == ' ')
            continue;
        if (c >= 'G' && c <= 'Y') {
            count += c - 'G' + 1;
        } else if (c >= 'g' && c <= 'z') {
            count += (c - 'g' + 1) * 20;
        } else if (c == ',' || c == '!') {
            for (; filled < nibblesPerRow; ++filled)
                row[filled] = c == ',' ? 0 : 15;
            endRow();
            count = 0;
        } else if (c == ':') {
            if (filled != 0 || previous.isEmpty())
                return QStringLiteral("\":\" inside a row or first");
            row = previous;
            endRow();
        } else if (hexNibble(c) >= 0) {
            const int n = count ? count : 1;
            count = 0;
            for (int i = 0; i < n; ++i) {
                if (filled >= nibblesPerRow)
                    return QStringLiteral("run past the row's end");
                row[filled++] = char(hexNibble(c));
            }
            if (filled == nibblesPerRow)
                endRow();
        } else {
            return QStringLiteral("unexpected character %1 in ^GF data").arg(QLatin1Char(c));
        }
    }
    if (filled != 0)
        return QStringLiteral("a row left unfinished");
    out.clear();
    for (const QByteArray &r : rows)
        for (int i = 0; i < nibblesPerRow; i += 2)
            out.append(char((r[i] << 4) | r[i + 1]));
    return out.size() == total ? QString() : QStringLiteral("%1 bytes, not %2").arg(out.size()).arg(total);
}

// The labels of a ZPL stream: each ^XA ... ^XZ. The picture is every ^GF
// field of the label drawn at its ^FO place (x, y from the label home), so
// a picture sent as several fields reads back whole.
inline QList<PrintedLabel> parseZpl(const QByteArray &bytes)
{
    struct Field {
        int x = 0, y = 0, bytesPerRow = 0, rows = 0;
        QByteArray bits;
    };
    QList<PrintedLabel> labels;
    PrintedLabel current;
    QList<Field> fields;
    int originX = 0, originY = 0;
    bool open = false;
    int i = 0;
    const auto compose = [&]() {
        for (const Field &f : fields) {
            current.width = qMax(current.width, f.x + f.bytesPerRow * 8);
            current.height = qMax(current.height, f.y + f.rows);
        }
        const int bpr = (current.width + 7) / 8;
        current.rows = QByteArray(bpr * current.height, 0);
        for (const Field &f : fields) {
            for (int y = 0; y < f.rows; ++y) {
                for (int x = 0; x < f.bytesPerRow * 8; ++x) {
                    if ((uchar(f.bits.at(y * f.bytesPerRow + x / 8)) >> (7 - x % 8)) & 1) {
                        const int tx = f.x + x, ty = f.y + y;
                        current.rows[ty * bpr + tx / 8] = char(uchar(current.rows.at(ty * bpr + tx / 8)) | (0x80 >> (tx % 8)));
                    }
                }
            }
        }
    };
    while (i < bytes.size()) {
        const char c = bytes.at(i);
        if (c != '^' && c != '~') {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < bytes.size() && bytes.at(j) != '^' && bytes.at(j) != '~')
            ++j;
        QByteArray command = bytes.mid(i, j - i);
        i = j;
        if (command.startsWith("^GF")) {
            // ^GFa,b,c,d,data
            const QList<QByteArray> parts = command.mid(3).split(',');
            if (parts.size() < 5) {
                current.error = QStringLiteral("short ^GF");
                continue;
            }
            const int total = parts.at(1).toInt();
            const int bpr = parts.at(3).toInt();
            const int comma = command.indexOf(',', command.indexOf(',', command.indexOf(',', command.indexOf(',') + 1) + 1) + 1);
            current.commands << QString::fromLatin1("^GF" + parts.at(0) + ',' + parts.at(1) + ',' + parts.at(2) + ',' + parts.at(3));
            Field f;
            f.x = originX;
            f.y = originY;
            f.bytesPerRow = bpr;
            f.rows = bpr ? total / bpr : 0;
            const QString error = decodeGf(command.mid(comma + 1), total, bpr, f.bits);
            if (!error.isEmpty() && current.error.isEmpty())
                current.error = error;
            else if (error.isEmpty())
                fields << f;
            continue;
        }
        command = command.trimmed();
        if (command == "^XA") {
            current = PrintedLabel();
            fields.clear();
            originX = originY = 0;
            open = true;
        } else if (command == "^XZ") {
            if (open) {
                compose();
                labels << current;
            }
            open = false;
        } else if (open) {
            current.commands << QString::fromLatin1(command);
            if (command.startsWith("^FO")) {
                const QList<QByteArray> xy = command.mid(3).split(',');
                originX = xy.value(0).toInt();
                originY = xy.value(1).toInt();
            }
        }
    }
    return labels;
}

// The labels of an EPL stream: from N to P.
inline QList<PrintedLabel> parseEpl(const QByteArray &bytes)
{
    QList<PrintedLabel> labels;
    PrintedLabel current;
    bool open = false;
    int i = 0;
    while (i < bytes.size()) {
        int end = bytes.indexOf('\n', i);
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(i, end - i);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("GW")) {
            // GWp1,p2,p3,p4,DATA: p3 bytes a row, p4 rows.
            const QList<QByteArray> p = line.mid(2).split(',');
            const int bpr = p.value(2).toInt(), rows = p.value(3).toInt();
            int head = i;
            for (int commas = 0; commas < 4; ++head)
                commas += bytes.at(head) == ',';
            current.commands << QString::fromLatin1(line.left(head - i - 1));
            current.width = bpr * 8;
            current.height = rows;
            const QByteArray data = bytes.mid(head, bpr * rows);
            current.rows.clear();
            for (const char b : data)
                current.rows.append(char(~b));
            if (data.size() != bpr * rows)
                current.error = QStringLiteral("GW data short");
            i = head + bpr * rows;
            if (i < bytes.size() && bytes.at(i) == '\r')
                ++i;
            if (i < bytes.size() && bytes.at(i) == '\n')
                ++i;
            continue;
        }
        i = end + 1;
        if (line.isEmpty())
            continue;
        if (line == "N") {
            current = PrintedLabel();
            open = true;
        } else if (open) {
            current.commands << QString::fromLatin1(line);
            if (line.startsWith('P')) {
                labels << current;
                open = false;
            }
        }
    }
    return labels;
}

// The labels of a job in whichever of the two languages it is written.
inline QList<PrintedLabel> printedLabels(const QByteArray &job)
{
    return job.contains("^XA") ? parseZpl(job) : parseEpl(job);
}

// What is wrong with a job that should be labels of the language ("ZPL" or
// "EPL") with a picture on each; empty when nothing is. labels: how many.
inline QString labelJobProblem(const QByteArray &job, const QString &language, int labels = 1)
{
    if (job.startsWith("%PDF"))
        return QStringLiteral("the printer received a PDF document");
    const bool zpl = language == QLatin1String("ZPL");
    if (zpl != job.contains("^XA"))
        return QStringLiteral("the job is not %1: %2").arg(language, QString::fromLatin1(job.left(60).toHex()));
    const QList<PrintedLabel> found = zpl ? parseZpl(job) : parseEpl(job);
    if (found.size() != labels)
        return QStringLiteral("%1 labels, not %2").arg(found.size()).arg(labels);
    for (const PrintedLabel &l : found) {
        if (!l.error.isEmpty())
            return l.error;
        if (!l.rows.contains(char(0xff)) && l.rows.count(char(0)) == l.rows.size())
            return QStringLiteral("a label without a printed dot");
    }
    return QString();
}

// Poppler's own rendering of one page (from 1), through its pdftoppm tool,
// at a resolution, without smoothing, as dots: a grey level below the
// threshold prints. Null when the tool fails.
inline QImage popplerDots(const QString &pdf, double dpi, int page = 1, int threshold = 130)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi, 'f', 4), QStringLiteral("-gray"), QStringLiteral("-aa"),
             QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-singlefile"),
             QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, base});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QImage();
    const QImage grey(base + QStringLiteral(".pgm"));
    QImage dots(grey.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            dots.setPixel(x, y, qGray(grey.pixel(x, y)) < threshold ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return dots;
}

// How far a label's picture is from a reference picture of dots (black
// prints) of the label's size: dots printed on one side with no printed dot
// within slack dots on the other, against the dots the reference prints.
struct DotMismatch {
    qint64 stray = 0;   // printed where the reference has nothing near
    qint64 missing = 0; // the reference prints, the label has nothing near
    qint64 printed = 0; // the reference's printed dots
};
inline DotMismatch compareDots(const PrintedLabel &label, const QImage &reference, int slack = 1)
{
    const auto refDot = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < reference.width() && y < reference.height() && qGray(reference.pixel(x, y)) < 128;
    };
    const auto labelDot = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < label.width && y < label.height && label.dot(x, y);
    };
    const auto near = [slack](auto dot, int x, int y) {
        for (int dy = -slack; dy <= slack; ++dy)
            for (int dx = -slack; dx <= slack; ++dx)
                if (dot(x + dx, y + dy))
                    return true;
        return false;
    };
    DotMismatch m;
    const int w = qMax(label.width, reference.width()), h = qMax(label.height, reference.height());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool r = refDot(x, y), l = labelDot(x, y);
            m.printed += r;
            if (l && !r && !near(refDot, x, y))
                ++m.stray;
            if (r && !l && !near(labelDot, x, y))
                ++m.missing;
        }
    }
    return m;
}

} // namespace labelbytes
