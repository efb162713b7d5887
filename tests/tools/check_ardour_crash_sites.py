#!/usr/bin/python3
"""Which crashes of ardour7-export the Ardour checks take for Ardour's own and make again.

The stacks are gdb's frames of crashing threads read from real cores (addresses shortened). A
crash is Ardour's only at one of its own crash sites with no frame of the plug-in's; any other
crash, and any end that is no abort or segfault, fails its step.

    check_ardour_crash_sites.py SOURCE_DIR
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "tools"))
from ardour_support import ROOT, ardours_own_crash, plugin_frame  # noqa: E402

ARDOUR = "/usr/lib/ardour7/libardour.so.3"
PLUGIN = "/check/build/ardour-hosts/vst2/harven_vst3.vst3/Contents/x86_64-linux/harven_vst3.so"
ENGINE = "/check/build/ardour-hosts/vst2/harven_vst3/resources/harvenProcessor.engine"

ABORT_IN_EXPORT_CLEAN_UP = f"""\
#5  0x7f1 in malloc_printerr (str=0x7f2 "double free or corruption (!prev)") at ./malloc/malloc.c:5662
#6  0x7f3 in _int_free (av=<optimized out>, p=<optimized out>, have_lock=0) at ./malloc/malloc.c:4507
#7  0x7f4 in __GI___libc_free (mem=<optimized out>) at ./malloc/malloc.c:3385
#8  0x7f5 in ARDOUR::PortExportChannel::~PortExportChannel() () at {ARDOUR}
#9  0x7f6 in ARDOUR::ExportHandler::~ExportHandler() () at {ARDOUR}"""

SEGFAULT_IN_FREE = f"""\
#0  0x7f1 in arena_for_chunk (ptr=0x562) at ./malloc/arena.c:156
#1  arena_for_chunk (ptr=0x562) at ./malloc/arena.c:160
#2  __GI___libc_free (mem=<optimized out>) at ./malloc/malloc.c:3384
#3  0x7f2 in ARDOUR::Session::remove_route(boost::shared_ptr<ARDOUR::Route>) () at {ARDOUR}"""

SEGFAULT_IN_PROCESS_GRAPH = f"""\
#0  0x7f1 in std::_Rb_tree_increment(std::_Rb_tree_node_base const*) () at /lib/x86_64-linux-gnu/libstdc++.so.6
#1  0x7f2 in ARDOUR::GraphNode::finish(ARDOUR::GraphChain const*) () at {ARDOUR}
#2  0x7f3 in ARDOUR::Graph::main_thread() () at {ARDOUR}"""

SEGFAULT_IN_GRAPHER = f"""\
#0  0x7f1 in AudioGrapher::Threader<float>::process(AudioGrapher::ProcessContext<float> const&) () at /usr/lib/ardour7/libaudiographer.so.0
#1  0x7f2 in ARDOUR::ExportGraphBuilder::process(long, bool) () at {ARDOUR}"""

ABORT_IN_PLUGIN_FREE = f"""\
#5  0x7f1 in malloc_printerr (str=0x7f2 "free(): invalid pointer") at ./malloc/malloc.c:5662
#6  0x7f3 in _int_free (av=<optimized out>, p=<optimized out>, have_lock=0) at ./malloc/malloc.c:4435
#7  0x7f4 in __GI___libc_free (mem=<optimized out>) at ./malloc/malloc.c:3385
#8  0x7f5 in ?? () at {PLUGIN}
#9  0x7f6 in ARDOUR::LXVSTPlugin::~LXVSTPlugin() () at {ARDOUR}"""

SEGFAULT_IN_PLUGIN = f"""\
#0  0x7f1 in ?? () at {PLUGIN}
#1  0x7f2 in ARDOUR::ExportGraphBuilder::reset() () at {ARDOUR}"""

SEGFAULT_ELSEWHERE_IN_ARDOUR = f"""\
#0  0x7f1 in ARDOUR::Route::process_output_buffers(ARDOUR::BufferSet&, long, long, long, double, bool, bool) () at {ARDOUR}
#1  0x7f2 in ARDOUR::Route::roll(long, long, long, bool&) () at {ARDOUR}"""

# A debug build's frames name their sources and functions, not the module: the sources lie in the
# checkout, whatever namespace the function is in (the message thread's Platform::, the global
# CLog).
ABORT_IN_DEBUG_PLUGIN_FREE = f"""\
#5  0x7f1 in malloc_printerr (str=0x7f2 "free(): invalid pointer") at ./malloc/malloc.c:5662
#6  0x7f3 in _int_free (av=<optimized out>, p=<optimized out>, have_lock=0) at ./malloc/malloc.c:4435
#7  0x7f4 in Velmora::WrapperLib::PlugInsManager::~PlugInsManager (this=0x55a) at {ROOT}/wrapperlib/src/VelmoraProcessor/PlugInsManager.cpp:24
#8  0x7f6 in ARDOUR::LXVSTPlugin::~LXVSTPlugin() () at {ARDOUR}"""

SEGFAULT_IN_DEBUG_MESSAGE_THREAD = f"""\
#0  0x7f1 in arena_for_chunk (ptr=0x562) at ./malloc/arena.c:156
#1  0x7f2 in __GI___libc_free (mem=<optimized out>) at ./malloc/malloc.c:3384
#2  0x7f3 in Platform::JuceMessageThread::DispatchPending (limit=64) at {ROOT}/platform/vst3/JuceMessageThread.cpp:447
#3  0x7f4 in ARDOUR::ExportGraphBuilder::reset() () from {ARDOUR}"""

ABORT_IN_DEBUG_LOG = f"""\
#5  0x7f1 in malloc_printerr (str=0x7f2 "double free or corruption (out)") at ./malloc/malloc.c:5662
#6  0x7f3 in _int_free (av=<optimized out>, p=<optimized out>, have_lock=0) at ./malloc/malloc.c:4507
#7  0x7f4 in CLog::Write (this=0x55b, category=0x55c "process", level=2, message=...) at {ROOT}/log/Log.cpp:75
#8  0x7f5 in ARDOUR::PortExportChannel::~PortExportChannel() () from {ARDOUR}"""

# Ardour's own VST3 host lives in the namespace Steinberg, in Ardour's library.
SEGFAULT_IN_EXPORT_BESIDE_ARDOURS_VST3_HOST = f"""\
#0  0x7f1 in arena_for_chunk (ptr=0x562) at ./malloc/arena.c:156
#1  0x7f2 in Steinberg::VST3PI::~VST3PI() () from {ARDOUR}
#2  0x7f3 in ARDOUR::ExportGraphBuilder::reset() () from {ARDOUR}"""

UNREADABLE = """\
#0  0x0000000000000000 in ?? ()
#1  0x00007ffd1c2a3b40 in ?? ()"""


class ArdoursOwnCrash(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (exit code, stack, Ardour's own crash site or None)
            (-6, ABORT_IN_EXPORT_CLEAN_UP, "malloc_printerr"),
            (134, ABORT_IN_EXPORT_CLEAN_UP, "malloc_printerr"),
            (-11, SEGFAULT_IN_FREE, "arena_for_chunk"),
            (139, SEGFAULT_IN_PROCESS_GRAPH, "GraphNode::finish"),
            (-11, SEGFAULT_IN_GRAPHER, "ARDOUR::Export"),
            (-6, ABORT_IN_PLUGIN_FREE, None),
            (-11, SEGFAULT_IN_PLUGIN, None),
            (-11, SEGFAULT_ELSEWHERE_IN_ARDOUR, None),
            (-6, ABORT_IN_DEBUG_PLUGIN_FREE, None),
            (-11, SEGFAULT_IN_DEBUG_MESSAGE_THREAD, None),
            (-6, ABORT_IN_DEBUG_LOG, None),
            (-11, SEGFAULT_IN_EXPORT_BESIDE_ARDOURS_VST3_HOST, "arena_for_chunk"),
            (-11, UNREADABLE, None),
            (-11, "", None),
            (1, ABORT_IN_EXPORT_CLEAN_UP, None),
            ("timeout", ABORT_IN_EXPORT_CLEAN_UP, None),
        ]
        for code, stack, site in cases:
            with self.subTest(code=code, stack=stack.splitlines()[0] if stack else ""):
                said = ardours_own_crash(code, stack)
                if site is None:
                    self.assertIsNone(said)
                else:
                    self.assertIsNotNone(said)
                    self.assertIn(f" at {site} in ", said)
                    self.assertTrue(said.startswith("an abort" if code in (-6, 134) else "a segfault"), said)

    def test_the_plugins_frames(self):
        cases = [
            # (gdb's frame line, the plug-in's folders given, the plug-in's)
            (f"#8  0x7f5 in ?? () from {PLUGIN}", (), True),
            (f"#2  0x7f5 in ?? () from {ENGINE}", (), True),
            ("#3  0x7f5 in ?? () from /check/vst2/harven_vst3/harvenProcessor.so", (), True),
            ("#3  0x7f5 in ?? () from /check/plug/harven_vst3.vst3/Contents/x86_64-linux/libextra.so", (), True),
            ("#3  0x7f5 in ?? () from /opt/synths/h3/module-debug.so", ("/opt/synths/h3",), True),
            ("#3  0x7f5 in ?? () from /opt/synths/h3x/module-debug.so", ("/opt/synths/h3",), False),
            # a debug build's frames: their sources lie in the checkout, or in JUCE's modules (the
            # VST3 SDK among them), which the module carries compiled in
            (f"#4  0x7f1 in Platform::JuceMessageThread::DispatchPending (limit=64) at {ROOT}/platform/vst3/"
             "JuceMessageThread.cpp:447", (), True),
            (f"#3  0x7f1 in CLog::Write (this=0x1, category=0x2 \"midi\", level=2, message=...) at {ROOT}/log/"
             "Log.cpp:75", (), True),
            (f"#3  0x7f1 in Velmora::Quenlar::PotardMapping (x=0.5) at {ROOT}/basictools/math/mapping/"
             "QuenlarPotardMapping.cpp:40", (), True),
            ("#5  juce::InternalMessageQueue::dispatchNextMessage (this=0x2) at /usr/share/juce/modules/"
             "juce_events/native/juce_linux_Messaging.cpp:120", (), True),
            ("#6  0x7f2 in Steinberg::Vst::EditController::setComponentState (this=0x3, state=0x4) at "
             "/usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK/public.sdk/source/vst/"
             "vsteditcontroller.cpp:99", (), True),
            # the frame of a library's template that calls ours is not ours; the frame it calls is
            ("#7  0x7f3 in std::_Function_handler<void (), Velmora::Quenlar::Timer::Start()::{lambda()#1}>::_M_invoke "
             "(functor=...) at /usr/include/c++/12/bits/std_function.h:290", (), False),
            # a folder beside the checkout whose name begins as the checkout's does
            (f"#3  0x7f1 in Helper::Run () at {ROOT}-other/Helper.cpp:10", (), False),
            ("#3  0x7f1 in Platform::Run () at ../platform/Run.cpp:10", (), False),
            (f"#1  0x7f2 in Steinberg::VST3PI::process(float**, float**, unsigned int) () from {ARDOUR}", (), False),
            (f"#8  0x7f5 in ARDOUR::PortExportChannel::~PortExportChannel() () from {ARDOUR}", (), False),
            ("#7  0x7f4 in __GI___libc_free (mem=<optimized out>) at ./malloc/malloc.c:3385", (), False),
            ("#2  0x000055bd2920a4af in ?? ()", (), False),
        ]
        for line, places, ours in cases:
            with self.subTest(line=line, places=places):
                self.assertEqual(plugin_frame(line, places), ours)

    def test_the_plugins_folders_make_a_frame_the_plugins(self):
        stack = SEGFAULT_IN_FREE.replace(ARDOUR, "/opt/synths/h3/module-debug.so")
        self.assertIsNotNone(ardours_own_crash(-11, stack))
        self.assertIsNone(ardours_own_crash(-11, stack, ("/opt/synths/h3",)))

    def test_the_words_name_the_innermost_ardour_frame(self):
        self.assertEqual(ardours_own_crash(-6, ABORT_IN_EXPORT_CLEAN_UP),
                         "an abort at malloc_printerr in ARDOUR::PortExportChannel::~PortExportChannel(), "
                         "with no frame of the plug-in's")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
