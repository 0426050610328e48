#pragma once
// What the drive document needs of its parameter browser views: the view class
// of the browser template implements it, and the document finds its browser
// views among its views by this interface.
class IBrowserView {
public:
    virtual ~IBrowserView() = default;
    // Builds the rows from the document's parameter tree again.
    virtual void LoadParameterTree() = 0;
    // Uploads the parameter set (when upload) and redraws the shown values (when
    // redraw), behind the browser's wait box.
    virtual void RefreshValues(bool upload, bool redraw) = 0;
    virtual void UpdateItemImages() = 0;
    // Rewrites the rows' texts (after the drive's structure or text language changed).
    virtual void RefreshItemTexts() = 0;
    // The view's refresh thread, stopped while something needs the drive for itself.
    virtual void StopRefreshThread() = 0;
    virtual void StartRefreshThread() = 0;
};
