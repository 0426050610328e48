#pragma once
// What the drive document needs of its parameter browser views: the view class
// of the browser template implements it, and the document finds its browser
// views among its views by this interface.
class IBrowserView {
public:
    virtual ~IBrowserView() = default;
    // Builds the rows from the document's parameter tree again.
    virtual bool LoadParameterTree() = 0;
    // Rewrites the shown values (every parameter row when all), after reading the
    // whole parameter set from the drive behind a wait box when upload.
    virtual void RefreshValues(bool all, bool upload) = 0;
    virtual void UpdateItemImages() = 0;
    // Rewrites the rows' texts (after the drive's structure or text language changed).
    virtual void RefreshItemTexts() = 0;
    // The view's refresh thread, stopped while something needs the drive for itself.
    virtual void StopRefreshThread() = 0;
    virtual void StartRefreshThread() = 0;
};
