#pragma once

#include "designer/framework/Base.h"

// Joining and leaving an object's connection point for one outgoing interface. With the
// keep-reference flag 0 the connection holds no count on the sink: a sink that is part of the
// object listening (a page, a toolbar host) would otherwise keep its owner alive for as long as
// the source lives.
namespace sarvik2 {

// Asks the object for its connection point of `iid` and advises the sink there; on success and
// with keepReference 0 the sink is released once. TRUE when Advise succeeded.
BOOL AdviseSink(IUnknown* object, REFIID iid, IUnknown* sink, BOOL keepReference, DWORD* cookie);
// With keepReference 0 first gives back the reference AdviseSink gave away, then unadvises the
// cookie; when that fails the reference is dropped again, so the sink's count is as it was.
// TRUE when Unadvise succeeded.
BOOL UnadviseSink(IUnknown* object, REFIID iid, IUnknown* sink, BOOL keepReference, DWORD cookie);

} // namespace sarvik2
