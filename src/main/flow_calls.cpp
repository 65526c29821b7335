#include "main/flow_calls.h"

#include "platform/present.h"
#include "platform/retrace.h"

FlowCalls flowCalls = {presentPicture, waitRetrace, play_sample, play_midi, rest};
