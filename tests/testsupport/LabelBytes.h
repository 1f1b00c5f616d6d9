#pragma once
// What a label printer receives, read back: the labels of a ZPL or EPL
// stream with their commands in order and their picture decoded, by the
// languages' published descriptions (ZPL's ^GF with its ASCII compression,
// EPL's GW with one bit per dot, 0 printing).
#include <QByteArray>
#include <QImage>
#include <QList>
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

// The labels of a ZPL stream: each ^XA ... ^XZ.
inline QList<PrintedLabel> parseZpl(const QByteArray &bytes)
{
    QList<PrintedLabel> labels;
    PrintedLabel current;
    bool open = false;
    int i = 0;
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
            current.width = bpr * 8;
            current.height = bpr ? total / bpr : 0;
            current.error = decodeGf(command.mid(comma + 1), total, bpr, current.rows);
            continue;
        }
        command = command.trimmed();
        if (command == "^XA") {
            current = PrintedLabel();
            open = true;
        } else if (command == "^XZ") {
            if (open)
                labels << current;
            open = false;
        } else if (open) {
            current.commands << QString::fromLatin1(command);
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

} // namespace labelbytes
