// The CereVoice-style speech engine kit: engines that load voices from voice files, channels that
// synthesise marked-up UTF-8 text (with espeak-ng) into 16-bit mono samples with a transcription
// of word marks, delivered to a callback and/or a sound file, and a sample player.
// Every call may come from any thread unless its comment says otherwise; no call throws; a null or
// unknown handle gives the neutral result (0, "" or NULL) and changes nothing.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CPRCEN_engine CPRCEN_engine;
typedef int CPRCEN_channel_handle;  // 1 and up; 0 is "no channel"
typedef struct CPRC_abuf CPRC_abuf;
typedef struct CPRC_abuf_trans CPRC_abuf_trans;
typedef struct CPRC_sc_player CPRC_sc_player;
typedef struct CPRC_sc_audio CPRC_sc_audio;

// Receives each piece of audio a channel makes, on the thread that called
// CPRCEN_engine_channel_speak, before that call returns. abuf is valid during the call only.
typedef void (*cprcen_channel_callback)(CPRC_abuf *abuf, void *userdata);

// Transcription entry types.
enum {
    CPRC_ABUF_TRANS_PHONE = 0,  // a phone; a spurt ends with the phone "sil" starting above 0 s
    CPRC_ABUF_TRANS_WORD = 1,  // a word of the input, named by its text
    CPRC_ABUF_TRANS_MARK = 2,  // a token mark "cptk_<start>_<number>_<length>_<byte>" (below)
    CPRC_ABUF_TRANS_ERROR = 3  // synthesis failed; the name says why
};

// File formats of CPRCEN_engine_channel_to_file: 16-bit mono samples at the voice's rate.
enum {
    CPRCEN_FILE_RAW = 0,  // headerless, little-endian
    CPRCEN_FILE_WAV = 1,  // RIFF WAVE, PCM
    CPRCEN_FILE_AIFF = 2  // AIFF, big-endian
};

// Load types of CPRCEN_engine_load_voice. The stand-in reads every voice whole; the three types
// differ only in name. Any other value is refused.
enum { CPRCEN_LOAD_WHOLE = 0, CPRCEN_LOAD_INDEXED = 1, CPRCEN_LOAD_ON_DEMAND = 2 };

// ---- Engines and voices ------------------------------------------------------------------------

// A new engine with no voices. NULL only when memory runs out.
CPRCEN_engine *CPRCEN_engine_new(void);

// Frees the engine, its voices and channels. No other call on it may run or start.
void CPRCEN_engine_delete(CPRCEN_engine *engine);

// Loads the voice file at path (UTF-8). Returns 1 when loaded, 0 when the file is missing,
// unreadable or not a voice file of this kit, when its synthesis voice is not installed, when a
// voice of the same VOICE_NAME is loaded already, or for an unknown load type.
int CPRCEN_engine_load_voice(CPRCEN_engine *engine, const char *path, int loadType);

// The number of loaded voices; 0 for no engine.
int CPRCEN_engine_get_voice_count(CPRCEN_engine *engine);

// Attribute key of voice number voice (counted from 1, in loading order): VOICE_NAME,
// LANGUAGE_CODE_ISO, COUNTRY_CODE_ISO, LANGUAGE_CODE_MICROSOFT, SAMPLE_RATE, GENDER and any other
// key of the voice file. "" for a voice that is not loaded or a key it lacks. The text lives as
// long as the engine.
const char *CPRCEN_engine_get_voice_info(CPRCEN_engine *engine, int voice, const char *key);

// ---- Channels ----------------------------------------------------------------------------------

// Opens a channel on the first loaded voice that matches every non-empty criterion: language
// (LANGUAGE_CODE_ISO), accent (COUNTRY_CODE_ISO), voice name (VOICE_NAME, exact) and sample rate
// (SAMPLE_RATE as decimal text); NULL counts as empty. 0 when no voice matches.
CPRCEN_channel_handle CPRCEN_engine_open_channel(CPRCEN_engine *engine, const char *language,
    const char *accent, const char *voiceName, const char *sampleRate);

// Resets the channel, clears its callback and frees it; its handle is not reused. A speak still
// running on it on another thread ends early.
int CPRCEN_engine_channel_close(CPRCEN_engine *engine, CPRCEN_channel_handle channel);

// An attribute of the channel's voice, as CPRCEN_engine_get_voice_info; "" for no channel.
const char *CPRCEN_channel_get_voice_info(
    CPRCEN_engine *engine, CPRCEN_channel_handle channel, const char *key);

// Installs the channel's callback with userdata, replacing any earlier one. Returns 1, or 0 for no
// channel.
int CPRCEN_engine_set_callback(CPRCEN_engine *engine, CPRCEN_channel_handle channel, void *userdata,
    cprcen_channel_callback callback);

// Removes the callback. When this returns the callback is not running (unless it is the caller)
// and is not called again, so its userdata may be freed. Returns 1, or 0 for no channel.
int CPRCEN_engine_clear_callback(CPRCEN_engine *engine, CPRCEN_channel_handle channel);

// Directs the channel's audio into the file at path (UTF-8) as well, in format (CPRCEN_FILE_*),
// from the next speak call on: that call empties or creates the file, and every speak call leaves a
// complete file behind it. An empty or NULL path stops writing to a file. Returns 1, or 0 for no
// channel or an unknown format.
int CPRCEN_engine_channel_to_file(
    CPRCEN_engine *engine, CPRCEN_channel_handle channel, const char *path, int format);

// Adds textLength bytes of UTF-8 text (textLength < 0: up to its terminating zero) to the
// channel's input and synthesises every complete sentence of it; with flush non-zero, the rest too.
// Runs on the calling thread and calls the channel's callback for each piece before it returns; one
// speak at a time per channel (a second caller waits; the callback itself must not speak on it).
//
// The input is markup: <s>…</s> sentences, <prosody rate="N%">…</prosody> (also "x-slow" to
// "x-fast", or a plain factor such as "1.5"), the entities &amp; &lt; &gt; &quot; &apos; &#N;
// &#xN;, and other elements, which are passed over. A "<" or "&" that does not begin well-formed
// markup is text. Positions in the marks count UTF-16 units of the input since the channel's last
// flush or reset, and cover the markup of a token (an entity counts whole).
//
// Returns 1 when all went well, 0 for no channel, a failed synthesis, a file that could not be
// written, or a reset that ended it early.
int CPRCEN_engine_channel_speak(CPRCEN_engine *engine, CPRCEN_channel_handle channel,
    const char *text, int textLength, int flush);

// Abandons the channel's synthesis (a speak running on another thread returns within a few
// milliseconds) and drops its unspoken input; the channel is ready again. Does not wait. Returns 1,
// or 0 for no channel.
int CPRCEN_engine_channel_reset(CPRCEN_engine *engine, CPRCEN_channel_handle channel);

// ---- Audio buffers, as the callback sees them --------------------------------------------------
// Transcription entries of the current speak call are numbered from 0; the callback's new ones are
// [CPRC_abuf_trans_mk, CPRC_abuf_trans_done). Times are seconds from the start of the entry's spurt
// (one stretch of speech, such as a sentence).
// A mark's name is "cptk_" followed by four decimal fields joined by "_": the token's start and, as
// the third field, its length, in UTF-16 units of the input; the token's number since the last
// flush; its start in bytes of the input.

int CPRC_abuf_trans_mk(const CPRC_abuf *abuf);
int CPRC_abuf_trans_done(const CPRC_abuf *abuf);
// Entry i of the current speak call, or NULL outside [0, CPRC_abuf_trans_done).
const CPRC_abuf_trans *CPRC_abuf_get_trans(const CPRC_abuf *abuf, int i);
int CPRC_abuf_trans_type(const CPRC_abuf_trans *trans);  // -1 for NULL
const char *CPRC_abuf_trans_name(const CPRC_abuf_trans *trans);  // "" for NULL
float CPRC_abuf_trans_start(const CPRC_abuf_trans *trans);  // seconds
float CPRC_abuf_trans_end(const CPRC_abuf_trans *trans);  // seconds
// The samples added since the last callback, and where they begin (NULL when there are none).
int CPRC_abuf_added_wav_sz(const CPRC_abuf *abuf);
const short *CPRC_abuf_wav_mk_data(const CPRC_abuf *abuf);

// ---- Sample player -----------------------------------------------------------------------------

// A player on the default audio output at sampleRate Hz; NULL (with a line on stderr) when no
// output can be opened.
CPRC_sc_player *CPRC_sc_player_new(int sampleRate);
// Stops and frees the player and everything queued on it.
void CPRC_sc_player_delete(CPRC_sc_player *player);
// A buffer holding a copy of count samples; NULL for count < 0 or no samples with count > 0.
CPRC_sc_audio *CPRC_sc_audio_short_disposable(const short *samples, int count);
// Queues audio behind what is queued; playback starts when the player is idle. Takes ownership of
// audio in every case (it is freed once played, stopped or refused). Returns 1, or 0 when refused.
int CPRC_sc_audio_cue(CPRC_sc_player *player, CPRC_sc_audio *audio);
// Non-zero while anything queued is still to be heard.
int CPRC_sc_audio_busy(CPRC_sc_player *player);
// Stops playback and drops the queue; CPRC_sc_audio_busy answers 0 at once. Returns 1, 0 for NULL.
int CPRC_sc_audio_stop(CPRC_sc_player *player);
// Sleeps the calling thread for ms milliseconds (nothing for ms <= 0).
void CPRC_sc_sleep_msecs(int ms);

#ifdef __cplusplus
}
#endif
