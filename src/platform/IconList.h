#pragma once
#include <QHash>
#include <QIcon>
#include <QImage>

namespace sorvala {

// A numbered list of small pictures shared by tab strips and grids; positions
// count from 1 and need not be contiguous.
class IconList {
public:
    IconList() = default;
    void SetPicture(qint32 position, const QImage& picture);
    bool Has(qint32 position) const { return m_Pictures.contains(position); }
    // A null image or icon for a position without a picture.
    QImage Picture(qint32 position) const { return m_Pictures.value(position); }
    QIcon Icon(qint32 position) const;
    qint32 Count() const { return static_cast<qint32>(m_Pictures.size()); }
    QSize PictureSize() const { return {16, 16}; }

private:
    QHash<qint32, QImage> m_Pictures;
};

// The program's icons (16 x 16), made on first use:
//  1, 2 group row expanded, collapsed; 3, 4 the header's ascending and descending
//  sort marks; 6 new file not ticked; 7 new file ticked for import; 8 unreadable
//  file; 13 session file kept; 14 session file marked for removal; 19 bar graph
//  and index list; 20 line graph; 21 report; 22 table; 23 the Overview tab;
//  24 data group; 25 user-made data group; 26 a value averaged over several data
//  files; 27 raw data.
const IconList& ilsIcons();

} // namespace sorvala
