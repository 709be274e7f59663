/*
 * Registers Recorder and Window as TestRecorder and TestWindow, exposing their settings but not
 * what they record.
 */
#include "AnimTestSupport.h"

namespace animtest {

STORMCAPE_REGISTER_STATE_BEHAVIOUR_AS(Recorder, TestRecorder) { r.Field("id", &Recorder::id); }

STORMCAPE_REGISTER_STATE_BEHAVIOUR_AS(Window, TestWindow) {
    r.Field("open", &Window::open);
    r.Field("close", &Window::close);
}

}  // namespace animtest
