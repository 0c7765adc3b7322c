// FFmpeg's decoding and encoding functions, from libraries opened when a
// video is first opened or written rather than when the program starts:
// FFmpeg and the codec libraries it depends on are over a hundred shared
// objects, which the dynamic loader would otherwise map and relocate before
// main, and most sessions play no video at all.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace port::dshow {

// The one list of FFmpeg functions the port may call, written so that a macro passed as X is
// applied to each name. It is expanded twice: in FFmpegFunctions below, to declare one pointer per
// name, and in LoadFFmpeg, to look each name up with dlsym and store the result in the member of
// that name. To use another function, add it here and include the header that declares it above. A
// name must be an exported function: inline helpers such as av_q2d have no symbol to find and are
// called straight from the header.
#define PORT_FFMPEG_FUNCTIONS(X)                                                                                       \
    X(av_channel_layout_copy)                                                                                          \
    X(av_channel_layout_default)                                                                                       \
    X(av_channel_layout_uninit)                                                                                        \
    X(av_dict_free)                                                                                                    \
    X(av_dict_set)                                                                                                     \
    X(av_find_best_stream)                                                                                             \
    X(av_frame_alloc)                                                                                                  \
    X(av_frame_free)                                                                                                   \
    X(av_frame_get_buffer)                                                                                             \
    X(av_frame_make_writable)                                                                                          \
    X(av_frame_unref)                                                                                                  \
    X(av_guess_frame_rate)                                                                                             \
    X(av_interleaved_write_frame)                                                                                      \
    X(av_log_set_level)                                                                                                \
    X(av_packet_alloc)                                                                                                 \
    X(av_packet_free)                                                                                                  \
    X(av_packet_rescale_ts)                                                                                            \
    X(av_packet_unref)                                                                                                 \
    X(av_read_frame)                                                                                                   \
    X(av_write_trailer)                                                                                                \
    X(avcodec_alloc_context3)                                                                                          \
    X(avcodec_find_decoder)                                                                                            \
    X(avcodec_find_encoder)                                                                                            \
    X(avcodec_flush_buffers)                                                                                           \
    X(avcodec_free_context)                                                                                            \
    X(avcodec_open2)                                                                                                   \
    X(avcodec_parameters_from_context)                                                                                 \
    X(avcodec_parameters_to_context)                                                                                   \
    X(avcodec_receive_frame)                                                                                           \
    X(avcodec_receive_packet)                                                                                          \
    X(avcodec_send_frame)                                                                                              \
    X(avcodec_send_packet)                                                                                             \
    X(avformat_alloc_output_context2)                                                                                  \
    X(avformat_close_input)                                                                                            \
    X(avformat_find_stream_info)                                                                                       \
    X(avformat_free_context)                                                                                           \
    X(avformat_new_stream)                                                                                             \
    X(avformat_open_input)                                                                                             \
    X(avformat_seek_file)                                                                                              \
    X(avformat_write_header)                                                                                           \
    X(avio_closep)                                                                                                     \
    X(avio_open)                                                                                                       \
    X(swr_alloc_set_opts2)                                                                                             \
    X(swr_convert)                                                                                                     \
    X(swr_free)                                                                                                        \
    X(swr_get_out_samples)                                                                                             \
    X(swr_init)                                                                                                        \
    X(sws_freeContext)                                                                                                 \
    X(sws_getCachedContext)                                                                                            \
    X(sws_getContext)                                                                                                  \
    X(sws_scale)

// The functions the port calls, each with FFmpeg's own type.
struct FFmpegFunctions {
// Turns one entry into a pointer member that starts out null: X(sws_scale) becomes a member
// sws_scale whose type is that of a pointer to the global sws_scale. The leading colons are needed
// because the member has the same name as the function. The operand of decltype is not evaluated,
// so naming the function here creates no reference for the linker to resolve, and the program can
// start without the FFmpeg libraries. The type follows the header compiled against, so a changed
// signature shows up at the calls when compiling.
#define PORT_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr;
    // Expands the list into the members, in list order. LoadFFmpeg fills a local copy of this
    // struct and publishes it only when every lookup succeeded, so a caller that got a non-null
    // pointer from FFmpeg() can call any member without testing it. The other side of that rule is
    // that a single name missing from the installed libraries turns all video off, even for a
    // caller that would not have used it. Weigh that before adding a function that only some
    // builds of the libraries export.
    PORT_FFMPEG_FUNCTIONS(PORT_FFMPEG_MEMBER)
#undef PORT_FFMPEG_MEMBER
};

// The functions, the libraries opened on the first call (from any thread,
// once). Null when a library or a function is missing: the reason goes to
// the debugger output once, and the video is then treated as one that cannot
// be opened or written.
const FFmpegFunctions* FFmpeg();

} // namespace port::dshow
