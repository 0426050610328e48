#pragma once
// Told by the download differences' in-place editor that editing ended: with
// discard false the editor's text is applied. The editor goes afterwards.
class IDiffEditListener {
public:
    virtual ~IDiffEditListener() = default;
    // The result of applying the text (false when discarded or refused).
    virtual bool EndEdit(const bool& discard) = 0;
};
