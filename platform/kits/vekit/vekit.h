/* The stand-in embedded speech engine kit: a C interface that synthesises with espeak-ng at
 * 22050 samples a second and reports one word marker per word at its sample offset.
 * The integrator supplies memory, locks, data streams and logging through the install record;
 * voices are read from voice packages through those data streams. No call lets an exception
 * out; every call answers NUAN_OK or one of the NUAN_E_ codes below. */
#ifndef LECTAVO_VEKIT_H
#define LECTAVO_VEKIT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Result codes ---------------------------------------------------------------------- */

typedef uint32_t NUAN_ERROR;

#define NUAN_OK 0x00000000u
#define NUAN_E_NOK 0x80000000u
#define NUAN_E_NOTIMPLEMENTED 0x80000001u
#define NUAN_E_NOTINITIALIZED 0x80000002u
#define NUAN_E_COULDNOTOPENFILE 0x80000003u
#define NUAN_E_FILEREADERROR 0x80000004u
#define NUAN_E_FILEWRITEERROR 0x80000005u
#define NUAN_E_NULLPOINTER 0x80000006u
#define NUAN_E_INVALIDARG 0x80000007u
#define NUAN_E_INVALIDHANDLE 0x80000008u
#define NUAN_E_BUFFERTOOSMALL 0x80000009u
#define NUAN_E_OUTOFMEMORY 0x8000000Au
#define NUAN_E_ENGINENOTFOUND 0x8000000Bu
#define NUAN_E_LANGUAGENOTFOUND 0x8000000Cu
#define NUAN_E_MODULENOTFOUND 0x8000000Du
#define NUAN_E_CONVERSIONFAILED 0x8000000Eu
#define NUAN_E_OUTOFRANGE 0x8000000Fu
#define NUAN_E_INVALIDPOINTER 0x80000010u
#define NUAN_E_WRONG_STATE 0x80000011u
#define NUAN_E_INVALIDPARAM 0x80000012u
#define NUAN_E_ALREADYINITIALIZED 0x80000013u
#define NUAN_E_NOTFOUND 0x80000014u
#define NUAN_E_FEATEXTRACT 0x80000015u
#define NUAN_E_MAXCHANNELS 0x80000016u
#define NUAN_E_ENDOFINPUT 0x80000017u
#define NUAN_E_ALREADYDEFINED 0x80000018u
#define NUAN_E_NOTCOMPATIBLE 0x80000019u
#define NUAN_E_FILENOTLOADED 0x8000001Au
#define NUAN_E_FOLDERREADERROR 0x8000001Bu
#define NUAN_E_NON_DOCUMENTED_ERROR 0x80000100u
#define NUAN_E_BUSY 0x80000101u
#define NUAN_E_READONLY 0x80000102u
#define NUAN_E_FILECLOSE 0x80000103u
#define NUAN_E_FILESEEK 0x80000104u
#define NUAN_E_INVALIDCHAR 0x80000105u
#define NUAN_E_WRONG_BUFFER_SIZE 0x80000106u
#define NUAN_E_EMPTY_LHSTRING 0x80000107u
#define NUAN_E_MALLOC 0x80000108u
#define NUAN_E_DATA_IN_USE 0x80000109u
#define NUAN_E_INVALID_DATA 0x8000010Au
#define NUAN_E_INVALID_DATATYPE 0x8000010Bu
#define NUAN_E_NULL_HANDLE 0x8000010Cu
#define NUAN_E_NULL_POINTER 0x8000010Du
#define NUAN_E_SYSTEM_ERROR 0x8000010Eu
#define NUAN_E_MAPPING 0x8000010Fu
#define NUAN_E_HANDLEWASOPEN 0x80000110u
#define NUAN_E_INVALID_FLAG_COMBINATION 0x80000111u
#define NUAN_E_UNRELEASEDMODULES 0x80000112u
#define NUAN_E_INTFNOTFOUND 0x80000113u
#define NUAN_E_OUTOFRESOURCE 0x80000200u
#define NUAN_E_VERSION 0x80000300u

/* ---- Platform tables the integrator supplies ------------------------------------------- */

/* Handles of the integrator's own objects; the kit only passes them back. */
typedef void *VE_HHEAP;
typedef void *VE_HCSCLASS;
typedef void *VE_HCRITSEC;
typedef void *VE_HDATACLASS;
typedef void *VE_HSTREAM;
typedef void *VE_HLOG;

/* Memory. Calls may come from any thread that calls the kit. An allocation that fails answers
 * NULL; the kit then answers NUAN_E_OUTOFMEMORY. */
typedef struct VE_IHEAP
{
    void *(*pfMalloc)(VE_HHEAP hHeap, size_t cntBytes);
    void *(*pfCalloc)(VE_HHEAP hHeap, size_t cntElements, size_t cntElementBytes);
    void *(*pfRealloc)(VE_HHEAP hHeap, void *pMemory, size_t cntBytes);
    void (*pfFree)(VE_HHEAP hHeap, void *pMemory);
} VE_IHEAP;

/* Recursive locks: a thread that holds a lock may enter it again and must leave it as often. */
typedef struct VE_ICRITSEC
{
    NUAN_ERROR (*pfOpen)(VE_HCSCLASS hCSClass, VE_HHEAP hHeap, VE_HCRITSEC *phCritSec);
    NUAN_ERROR (*pfClose)(VE_HCRITSEC hCritSec);
    NUAN_ERROR (*pfEnter)(VE_HCRITSEC hCritSec);
    NUAN_ERROR (*pfLeave)(VE_HCRITSEC hCritSec);
} VE_ICRITSEC;

/* Data streams. The kit opens voice data by broker identifier ("vekit/ashby/high") with the
 * mode "rb". Read and Write answer the number of elements moved (0xFFFFFFFF for a read error);
 * Seek moves by offset × direction (+1 or -1) from origin 0 (start), 1 (here) or 2 (end);
 * GetSize answers the size in bytes, 0 when unknown; Error answers 0 or a code. */
typedef NUAN_ERROR VE_STREAM_OPEN(VE_HDATACLASS hDataClass, VE_HHEAP hHeap, const char *szName,
    const char *szMode, VE_HSTREAM *phStream);
typedef NUAN_ERROR VE_STREAM_SEEK(
    VE_HSTREAM hStream, uint32_t cntOffset, uint32_t eOrigin, int32_t eDirection);
typedef struct VE_IDATASTREAM
{
    VE_STREAM_OPEN *pfOpen;
    NUAN_ERROR (*pfClose)(VE_HSTREAM hStream);
    uint32_t (*pfRead)(
        void *pBuffer, uint32_t cntElementBytes, uint32_t cntElements, VE_HSTREAM hStream);
    VE_STREAM_SEEK *pfSeek;
    uint32_t (*pfGetSize)(VE_HSTREAM hStream);
    NUAN_ERROR (*pfError)(VE_HSTREAM hStream);
    uint32_t (*pfWrite)(
        const void *pData, uint32_t cntElementBytes, uint32_t cntElements, VE_HSTREAM hStream);
} VE_IDATASTREAM;

/* Logging; optional (a NULL table logs nothing). Errors and events carry a message number and
 * key/value pairs; the kit never puts the spoken text in them. */
typedef NUAN_ERROR VE_LOG_PAIRS(VE_HLOG hLog, uint32_t u32MessageId, uint16_t cntPairs,
    const char *const *pszKeys, const char *const *pszValues);
typedef struct VE_ILOG
{
    VE_LOG_PAIRS *pfError;
    NUAN_ERROR (*pfDiagnostic)(VE_HLOG hLog, int32_t s32Level, const char *szText);
    VE_LOG_PAIRS *pfEvent;
} VE_ILOG;

/* Messages of the kit's log (u32MessageId). */
#define VE_LOG_ERR_VOICE_HEADER 1u /* a voice header was skipped: "header", "reason" */
#define VE_LOG_ERR_VOICE_DATA 2u /* voice data could not be used: "voice", "data", "code" */
#define VE_LOG_ERR_SYNTHESIS 3u /* synthesis failed: "voice", "code" */
#define VE_LOG_EVT_VOICES 101u /* the voice catalogue was read: "voices", "languages" */
#define VE_LOG_EVT_PROCESS_END 102u /* a synthesis ended: "samples", "words", "stopped" */

/* Tables the kit does not use; their slots are passed through untouched. */
typedef struct VE_IDATAMAPPING VE_IDATAMAPPING;
typedef struct VE_IDATADYNLIB VE_IDATADYNLIB;
typedef struct VE_ICLOCK VE_ICLOCK;
typedef struct VE_ITHREAD VE_ITHREAD;
typedef struct VE_ISEMAPHORE VE_ISEMAPHORE;

#define VE_INSTALL_FMT_VERSION 0x2303u

/* What ve_ttsInitialize is given. pIHeap, pICritSec and pIDataStream are required; the kit
 * keeps the table pointers (not copies of the tables), so they must outlive the class.
 * pBinBrokerInfo is the text of every voice header of the installed voice packages, one after
 * the other; NULL or empty means no voices. It is read during ve_ttsInitialize only. */
typedef struct VE_INSTALL
{
    uint16_t fmtVersion; /* VE_INSTALL_FMT_VERSION */
    const char *pBinBrokerInfo;
    const VE_IHEAP *pIHeap;
    VE_HHEAP hHeap;
    const VE_ICRITSEC *pICritSec;
    VE_HCSCLASS hCSClass;
    const VE_IDATASTREAM *pIDataStream;
    const VE_IDATAMAPPING *pIDataMapping;
    const VE_IDATADYNLIB *pIDataDynLib;
    VE_HDATACLASS hDataClass;
    const VE_ILOG *pILog;
    VE_HLOG hLog;
    const VE_ICLOCK *pIClock;
    void *hClock;
    const VE_ITHREAD *pIThread;
    const VE_ISEMAPHORE *pISemaphore;
    void *hThdClass;
} VE_INSTALL;

/* ---- Engine handles and records -------------------------------------------------------- */

/* A handle is the object and a check word; a handle that was closed, or never opened, is
 * refused with NUAN_E_INVALIDHANDLE. */
typedef struct VE_HSPEECH
{
    void *pHandleData;
    uint32_t u32Check;
} VE_HSPEECH;

typedef struct VE_HINSTANCE
{
    void *pHandleData;
    uint32_t u32Check;
} VE_HINSTANCE;

/* Parameters (VE_PARAM.eID). */
#define VE_PARAM_VOICE 2u /* text: a voice name of the voice list */
#define VE_PARAM_VOICE_QUALITY 3u /* text: "embedded-pro", "embedded-high", "embedded-premium" */
#define VE_PARAM_TYPE_OF_CHAR 7u /* number: VE_TYPE_OF_CHAR_UTF8 (default) or _UTF16 */
#define VE_PARAM_VOLUME 8u /* number: 0 to 100 (default 100); larger values count as 100 */
#define VE_PARAM_SPEECHRATE                                                                        \
    9u /* number: percent of the voice's own rate, 50 to 400, default
                                  100; values outside are taken as the nearest end */
#define VE_PARAM_MARKER_MODE 19u /* number: VE_MRK_OFF (default) or VE_MRK_ON */
#define VE_PARAM_INITMODE 20u /* number: 3 or 12; accepted and kept, changes nothing here */

#define VE_TYPE_OF_CHAR_UTF8 0u
#define VE_TYPE_OF_CHAR_UTF16 1u
#define VE_MRK_OFF 0u
#define VE_MRK_ON 1u

#define VE_MAX_STRING_LENGTH 128

/* 132 bytes: the number, then a 16-bit number or a NUL-terminated text of up to 127 bytes. */
typedef struct VE_PARAM
{
    uint32_t eID;
    union {
        uint16_t usValue;
        char szStringValue[VE_MAX_STRING_LENGTH];
    } uValue;
} VE_PARAM;

/* The text to speak: eTextFormat 0 (plain text; nothing in it is markup), the length in bytes
 * (twice the number of code units for UTF-16) and the text in the machine's byte order. It
 * need not be NUL-terminated; a NUL in it counts as a space. */
#define VE_NORM_TEXT 0u
typedef struct VE_INTEXT
{
    uint32_t eTextFormat;
    size_t cntTextLength;
    const void *szInText;
} VE_INTEXT;

/* Output callback messages (VE_CALLBACKMSG.eMessage). */
#define VE_MSG_BEGINPROCESS 1u /* synthesis begins; pParam NULL */
#define VE_MSG_ENDPROCESS 2u /* synthesis has ended (also after a stop or a failure); NULL */
#define VE_MSG_OUTBUFREQ 8u /* fill in the VE_OUTDATA: the buffers and their room in bytes */
#define VE_MSG_OUTBUFDONE                                                                          \
    16u /* the VE_OUTDATA holds cntPcmBufLen bytes and cntMrkListLen
                                 markers */
#define VE_MSG_STOP 32u /* ve_ttsStop was called; sent on the stopping thread; NULL */

typedef struct VE_CALLBACKMSG
{
    uint32_t eMessage;
    void *pParam;
} VE_CALLBACKMSG;

/* Answer NUAN_OK to go on; any other answer ends the synthesis, and ve_ttsProcessText2Speech
 * answers it. Called on the thread inside ve_ttsProcessText2Speech, and for VE_MSG_STOP on
 * the thread inside ve_ttsStop, so it may run on two threads at once. */
typedef NUAN_ERROR (*VE_CBOUTNOTIFY)(
    VE_HINSTANCE hTtsInst, void *pUserData, VE_CALLBACKMSG *pcbMessage);

typedef struct VE_OUTDEVINFO
{
    void *pUserData;
    VE_CBOUTNOTIFY pfOutNotify;
} VE_OUTDEVINFO;

/* The audio of every block: 16-bit signed mono linear PCM at 22050 samples a second in the
 * machine's byte order. */
#define VE_AUDIO_FMT_LINEAR16 0u
#define VE_SAMPLE_RATE 22050u

/* On VE_MSG_OUTBUFREQ the callback sets pOutPcmBuf and cntPcmBufLen (room in bytes) and
 * pMrkList and cntMrkListLen (room in bytes); the kit fills them and sends VE_MSG_OUTBUFDONE
 * with cntPcmBufLen in bytes and cntMrkListLen in markers. The buffers stay the caller's. */
typedef struct VE_MARKINFO VE_MARKINFO;
typedef struct VE_OUTDATA
{
    uint32_t eAudioFormat;
    size_t cntPcmBufLen;
    void *pOutPcmBuf;
    size_t cntMrkListLen;
    VE_MARKINFO *pMrkList;
} VE_OUTDATA;

#define VE_MRK_WORD 2u

/* 56 bytes. A word marker comes in the block that holds the word's first sample. Source
 * position and length count code units of the text as given (UTF-16 units or UTF-8 bytes);
 * cntDestPos is the word's first sample counted from the start of the synthesis; cntDestLen
 * is 0 (not measured). szMrkText is the word as UTF-8, valid until the synthesis returns. */
struct VE_MARKINFO
{
    uint32_t eMrkType;
    uint64_t cntSrcPos;
    uint64_t cntSrcTextLen;
    uint64_t cntDestPos;
    uint64_t cntDestLen;
    uint16_t usPhoneme;
    uint32_t ulMrkInfo;
    const char *szMrkText;
};

/* 260 bytes. */
typedef struct VE_LANGUAGE
{
    char szLanguage[VE_MAX_STRING_LENGTH]; /* "British English", "Swedish" */
    char szLanguageCode[VE_MAX_STRING_LENGTH]; /* "en-GB", "sv-SE" */
    uint32_t u32NbrOfVoices;
} VE_LANGUAGE;

/* 768 bytes. */
typedef struct VE_VOICEINFO
{
    char szLanguageCode[VE_MAX_STRING_LENGTH];
    char szLanguage[VE_MAX_STRING_LENGTH]; /* at byte 128 */
    char szVoiceName[VE_MAX_STRING_LENGTH]; /* at byte 256 */
    char szGender[VE_MAX_STRING_LENGTH]; /* "male", "female" or "" */
    char szQuality[VE_MAX_STRING_LENGTH]; /* the qualities the voice has, separated by blanks */
    uint32_t u32SampleRate; /* always VE_SAMPLE_RATE */
    char szReserved[124];
} VE_VOICEINFO;

/* ---- Calls ----------------------------------------------------------------------------- */

/* Makes an engine class over the installed voices (read from pBinBrokerInfo; a malformed
 * voice header is logged and skipped). NUAN_E_VERSION for another fmtVersion,
 * NUAN_E_NULLPOINTER for a missing record, out place or required table. Any thread. */
NUAN_ERROR ve_ttsInitialize(const VE_INSTALL *pInstall, VE_HSPEECH *phSpeech);

/* Closes every instance still open on the class (see ve_ttsClose), then releases the class.
 * NUAN_E_BUSY, with the class left as it was, when an instance cannot be closed. */
NUAN_ERROR ve_ttsUnInitialize(VE_HSPEECH hSpeech);

/* The languages of the installed voices, sorted by name. With pLanguages NULL, *pu16Count
 * receives their number; otherwise *pu16Count is the room (in entries) on entry and the number
 * written on return, and NUAN_E_BUFFERTOOSMALL says that some did not fit. */
NUAN_ERROR ve_ttsGetLanguageList(VE_HSPEECH hSpeech, VE_LANGUAGE *pLanguages, uint16_t *pu16Count);

/* The voices of one language (szLanguage as the language list gives it, letter case aside),
 * sorted by name, in the same way. NUAN_E_LANGUAGENOTFOUND (count 0) for another language. */
NUAN_ERROR ve_ttsGetVoiceList(
    VE_HSPEECH hSpeech, const char *szLanguage, VE_VOICEINFO *pVoices, uint16_t *pu16Count);

/* Opens an instance that speaks with the class's voices. hHeap and hLog are passed with the
 * class's tables for what the instance allocates and logs. No voice is chosen yet. */
NUAN_ERROR ve_ttsOpen(VE_HSPEECH hSpeech, VE_HHEAP hHeap, VE_HLOG hLog, VE_HINSTANCE *phTtsInst);

/* Stops a running synthesis and waits for it to return (at most about two seconds; then
 * NUAN_E_BUSY, and the instance stays open), then releases the instance. */
NUAN_ERROR ve_ttsClose(VE_HINSTANCE hTtsInst);

/* Applies the parameters, all or none: the first bad one (NUAN_E_INVALIDPARAM, or the voice
 * errors below) leaves every setting as it was. Choosing a voice reads its voice data through
 * the data streams: NUAN_E_NOTFOUND for an unknown voice, a quality it does not have or an
 * espeak-ng voice that is not installed, the stream's code for missing data, and
 * NUAN_E_INVALID_DATA for data that is not voice data. The settings apply from the next
 * synthesis on; one that runs keeps its own. Any thread. */
NUAN_ERROR ve_ttsSetParamList(VE_HINSTANCE hTtsInst, const VE_PARAM *pParams, uint16_t cntParams);

/* Sets where the next syntheses deliver their messages. The device is copied. */
NUAN_ERROR ve_ttsSetOutDevice(VE_HINSTANCE hTtsInst, const VE_OUTDEVINFO *pOutDevInfo);

/* Synthesises the text on the calling thread and returns when it is done or stopped; the
 * callback gets VE_MSG_BEGINPROCESS, then VE_MSG_OUTBUFREQ and VE_MSG_OUTBUFDONE for each
 * block, then VE_MSG_ENDPROCESS, all on this thread; no message of this synthesis comes after
 * the return. A stop is not a failure: NUAN_OK. NUAN_E_WRONG_STATE without a voice or an
 * output device, NUAN_E_BUSY while another synthesis runs on the instance,
 * NUAN_E_BUFFERTOOSMALL when the callback offers no audio room. */
NUAN_ERROR ve_ttsProcessText2Speech(VE_HINSTANCE hTtsInst, const VE_INTEXT *pInText);

/* Asks the running synthesis to stop, from any thread; it delivers no block after the one
 * being delivered and ends with VE_MSG_ENDPROCESS. Sends VE_MSG_STOP to its callback on this
 * thread before returning. Without a running synthesis it does nothing (a later synthesis is
 * not affected). NUAN_OK. */
NUAN_ERROR ve_ttsStop(VE_HINSTANCE hTtsInst);

#ifdef __cplusplus
}
#endif

#endif
