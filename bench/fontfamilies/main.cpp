// Times the Styles page's font row dropped down as the page does it each time: the family list
// built for the screen over the installed faces and an owner-drawn list filled with its names.
// The last line reads "fontfamilies_s=… fontfamilies_faces=…".

#include "designer/controls/FontSource.h"
#include "designer/controls/OwnerListBox.h"
#include "designer/pages/FontFamilyList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>

#include <algorithm>
#include <cstdio>

using com::BStr;
using com::DEFAULT_CHARSET;
using com::FALSE;
using sarvik2::CFontFamilyList;
using sarvik2::FontType;
using sarvik2::InstalledFace;
using sarvik2::ZkOwnerListBox;
namespace fontsource = sarvik2::fontsource;

namespace {

// One drop-down: the list built and read into the page's list; the number of faces.
int dropDown(ZkOwnerListBox& box)
{
    box.ResetContent();
    CFontFamilyList families;
    families.m_merge = 1;
    families.Build(nullptr, DEFAULT_CHARSET, FALSE);
    for (int i = 0; i < families.Count(); ++i) {
        BStr name = BStr::attach(families.DisplayName(i));
        box.AddString(name.get(), i);
    }
    return box.GetCount();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ZkOwnerListBox box;
    box.SetSorted(true);
    QElapsedTimer t;
    t.start();
    // The font database is read once per program, when its first window shows text; the page
    // opens long after that.
    const int installed = int(QFontDatabase::families().size());
    const double database = double(t.nsecsElapsed()) / 1e9;
    t.restart();
    const int faces = dropDown(box); // the first drop-down reads the font files
    const double first = double(t.nsecsElapsed()) / 1e9;
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        t.restart();
        dropDown(box);
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
    }
    // The first drop-down is the figure: a person meets it on the page's first drop-down.
    int trueType = 0, other = 0, raster = 0;
    for (const InstalledFace& f : fontsource::faces())
        ++(f.type == FontType::TrueType ? trueType : f.type == FontType::Other ? other : raster);
    std::printf("database_s=%.4f installed_families=%d truetype=%d other=%d raster=%d\n", database, installed, trueType,
                other, raster);
    std::printf("fontfamilies_warm_s=%.4f\n", best);
    std::printf("fontfamilies_s=%.4f fontfamilies_faces=%d\n", first, faces);
    return 0;
}
