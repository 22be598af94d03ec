#include "MediaBackend.h"

MediaBackend::~MediaBackend() = default;
