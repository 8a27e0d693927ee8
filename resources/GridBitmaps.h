// The grids' bitmap resources: the check box and radio button strips, the two
// sort marks and the record indicator images, registered under their names
// (BM_GRIDVIEW_CB, BM_GRIDVIEW_RB, BM_GRIDVIEW_SA, BM_GRIDVIEW_SD,
// BM_GRIDVIEW_DB) for TBitmap::LoadFromResourceName.
#pragma once

// Registers the five bitmaps; later calls do nothing. The grid calls it before
// it loads its bitmaps, so a program need not.
void RegisterGridBitmaps();
