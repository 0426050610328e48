#pragma once
// Printing the captured state diagram: one page, on which the picture is drawn at
// the top left of the printable area at the size it has on the screen (one
// logical unit is one screen pixel). When the area is less tall than the picture,
// the picture is made as tall as the area and keeps its proportions; otherwise it
// is stretched to the whole area. The print dialog offers the Selection choice.
// Without a picture the page stays empty.
#include <QImage>

#include "CopyBitmapToDIB.h"
#include "GPrintJob.h"

// The picture a packed device-independent bitmap holds (32 or 24 bits per pixel,
// no compression); a null image for any other block.
QImage SPImageFromDIB(const CDIBBlock& block);

class CSPDiagramPrintJob : public GPrintJob {
public:
    // The picture (null: none) and the screen's resolution the diagram was drawn in.
    CSPDiagramPrintJob(const CDIBBlock* picture, int screenDotsPerInch);

    // Where the picture goes on a page whose drawing rectangle is the given one, in
    // printer dots at the printer's resolution.
    static GRect PictureRect(const GRect& drawRect, QSize picture, int printerDotsPerInch, int screenDotsPerInch);

protected:
    GPrintDialog* OnPreparePrinting() override;
    bool SetupPageRange() override;
    void PrintContent() override;

private:
    const CDIBBlock* m_picture;
    int m_screenDpi;
};
