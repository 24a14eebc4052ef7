// The printing engine's settings.
#include "printing/base/qzPSEngn.h"

IMPLEMENT_CLASS(TqzPSEngine)

TqzPSEngine* PSEngine() { return TBaseqzPSSingleton::Instance<TqzPSEngine>(); }
