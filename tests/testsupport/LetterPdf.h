#pragma once

#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

// A PDF of pages w x h points (no margins, 72 dots per inch, so a painter
// unit is a point); drawPage paints page i (from 0).
template <typename DrawPage>
bool writePdf(const QString &path, double w, double h, int pages, DrawPage drawPage)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        drawPage(p, i);
    }
    return p.end();
}

// The same of Letter pages (612 x 792 points).
template <typename DrawPage>
bool writeLetterPdf(const QString &path, int pages, DrawPage drawPage)
{
    return writePdf(path, 612, 792, pages, drawPage);
}
