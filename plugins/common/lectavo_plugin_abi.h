/* The one contract between the program's plug-in host and the engine plug-ins, interface
 * version 13, in three parts: what a plug-in provides, what the host provides (resolved by
 * name), and the rules on strings, ownership, threads and return values. Only what this
 * header declares crosses between the two; no exception ever does. Plain C, so that either
 * side may be built by any compiler. */
#ifndef LECTAVO_PLUGIN_ABI_H
#define LECTAVO_PLUGIN_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LECTAVO_PLUGIN_VERSION 13
#define LECTAVO_PLUGIN_ENTRY_NAME "LectavoPluginMain"
#define LECTAVO_ENCODING_UTF8 0x08000100u /* the only encoding the host knows */
#define LECTAVO_CLASS_CONSOLE_SAFE 4u /* class flag */
#define LECTAVO_METHOD_FLAGS 4u /* every method entry */
#define LECTAVO_PROPERTY_FLAGS 6u /* every property entry: read-only */
#define LECTAVO_INSTANCE_ALIGNMENT 16 /* instance data starts on this boundary */

/* A host object: an instance of a registered class, or a folder item lent for one call. */
typedef struct LectavoObject LectavoObject;
/* A host string: immutable text held by the host, reached only through the services. */
typedef struct LectavoString LectavoString;

typedef int32_t LectavoBoolean; /* 0 false, 1 true; the host reads any non-zero as true */
typedef int64_t LectavoInteger;

/* A function of any type, stored in a table; cast back to its real type before a call. */
typedef void (*LectavoFunction)(void);

/* ===========================================================================================
 * One: what a plug-in provides
 * ======================================================================================== */

/* The one exported entry point, named LECTAVO_PLUGIN_ENTRY_NAME. The host calls it on the main
 * thread right after loading the library, with its resolver. The plug-in keeps the resolver,
 * calls "RegisterPluginVersion" with LECTAVO_PLUGIN_VERSION and registers its classes through
 * "PluginRegisterClass". Returns 0 on success; any other value makes the host drop the classes
 * the call registered, as it does when the plug-in announces another version. */
typedef void *(*LectavoResolver)(const char *serviceName);
typedef int32_t (*LectavoPluginMainFunction)(LectavoResolver resolve);

/* Called with the instance: after its data has been zeroed (initializer), and when it is
 * destroyed (finalizer). The result is logged when it is not 0 and changes nothing else. */
typedef int32_t (*LectavoLifecycleFunction)(LectavoObject *self);

/* A property. getter is LECTAVO_STANDARD_GETTER, which makes the host read the field at
 * byte offset `parameter` of the instance data (Integer: int64_t, Boolean: int32_t, String:
 * LectavoString *, NULL reading as the empty text); otherwise it is a plug-in function
 *   Integer: LectavoInteger (*)(LectavoObject *self, intptr_t parameter)
 *   Boolean: LectavoBoolean (*)(LectavoObject *self, intptr_t parameter)
 *   String:  LectavoString *(*)(LectavoObject *self, intptr_t parameter)  (result: the host's)
 * called with the instance and `parameter`. */
#define LECTAVO_STANDARD_GETTER ((LectavoFunction)(intptr_t)-1)
typedef struct LectavoPropertyDefinition
{
    const char *group; /* NULL */
    const char *name; /* "Handle" */
    const char *type; /* "String", "Integer" or "Boolean", any letter case */
    uint32_t flags; /* LECTAVO_PROPERTY_FLAGS */
    LectavoFunction getter; /* LECTAVO_STANDARD_GETTER or a getter as above */
    LectavoFunction setter; /* NULL: every property is read-only */
    intptr_t parameter; /* field offset for the standard getter, else passed to getter */
} LectavoPropertyDefinition;

/* A method. The declaration text is its name, its parameters and its result type, for
 * example "Speak(text as String) as Boolean" or "StopSpeaking as integer"; type words are
 * String, Integer, Boolean and FolderItem in any letter case. The host keys the method as
 * class name + "." + the exact text, so two texts with one name are two overloads.
 * function has the type the text declares: the instance first, then one argument per
 * parameter (String: LectavoString *, Integer: LectavoInteger, Boolean: LectavoBoolean,
 * FolderItem: LectavoObject *), returning the declared result (String: LectavoString *,
 * none: void). */
typedef struct LectavoMethodDefinition
{
    LectavoFunction function;
    LectavoFunction setter; /* NULL */
    const char *declaration; /* "Speak(text as String) as Boolean" */
    uint32_t flags; /* LECTAVO_METHOD_FLAGS */
    const char *attributes; /* NULL */
} LectavoMethodDefinition;

/* An event: a name without parameters. The host fills hostWord at registration; the plug-in
 * passes it to "GetEventInstance" to raise the event. */
typedef struct LectavoEventDefinition
{
    const char *name; /* "didFinishSpeaking" */
    uintptr_t hostWord;
} LectavoEventDefinition;

/* A constant: one declaration text, the name, "=" and the value, with any blanks or tabs
 * around "=". Values: an integer ("-23"), a hexadecimal integer ("&h8000000A", read without
 * sign), or a text in double quotes ("\"embedded-pro\""). */
typedef struct LectavoConstantDefinition
{
    const char *declaration; /* "NUAN_E_NOK = &h80000000" */
} LectavoConstantDefinition;

/* A class. The host reads the definition during "PluginRegisterClass" and copies what it
 * keeps, except the functions, which must stay callable for the life of the process. It
 * writes hostOffset and each event's hostWord into the definition. */
typedef struct LectavoClassDefinition
{
    int32_t version; /* LECTAVO_PLUGIN_VERSION */
    const char *name; /* "CerenceClass"; a class with no name is refused */
    const char *superName; /* NULL: classes do not derive from each other */
    size_t dataSize; /* bytes of instance data, up to 4096 */
    size_t hostOffset; /* written by the host: instance data is at (char *)self + this */
    LectavoLifecycleFunction initializer; /* or NULL */
    LectavoLifecycleFunction finalizer; /* or NULL */
    const LectavoPropertyDefinition *properties;
    size_t propertyCount;
    const LectavoMethodDefinition *methods;
    size_t methodCount;
    LectavoEventDefinition *events; /* at most 16 */
    size_t eventCount;
    const void *eventInstances; /* NULL */
    size_t eventInstanceCount; /* 0 */
    const char *interfaces; /* "" */
    const void *attributes; /* NULL */
    const LectavoConstantDefinition *constants;
    size_t constantCount;
    uint32_t flags; /* LECTAVO_CLASS_CONSOLE_SAFE */
    const void *reserved[6]; /* further tables: all NULL */
} LectavoClassDefinition;

/* ===========================================================================================
 * Two: what the host provides, by the names the resolver answers to
 * ======================================================================================== */

/* "RegisterPluginVersion": announces the interface version the plug-in was built for. */
typedef void (*LectavoRegisterPluginVersion)(int32_t version);

/* "PluginRegisterClass": registers a class; only during the entry call. 1 when registered,
 * 0 when refused (the host logs why). Entries it cannot understand are logged and left out. */
typedef int32_t (*LectavoPluginRegisterClass)(LectavoClassDefinition *definition);

/* "GetEventInstance": the handler of the object's event whose hostWord is given, or NULL
 * when the object has none. Main thread only. The handler is called with the object alone
 * and returns at once: the host runs the program's handler on a later turn of its loop. */
typedef void (*LectavoEventHandler)(LectavoObject *object);
typedef LectavoEventHandler (*LectavoGetEventInstance)(LectavoObject *object, uintptr_t word);

/* "StringFromBytes": a new string from byteCount bytes in `encoding` (bytes may be NULL when
 * byteCount is 0: the empty text). NULL for an unknown encoding. Invalid UTF-8 sequences
 * become U+FFFD. */
typedef LectavoString *(*LectavoStringFromBytes)(
    const char *bytes, size_t byteCount, uint32_t encoding);

/* "StringToEncoding": a new string holding the text of `string` in `encoding`; NULL when
 * string is NULL or the encoding unknown. */
typedef LectavoString *(*LectavoStringToEncoding)(LectavoString *string, uint32_t encoding);

/* "StringBytes": the bytes of `string`, with a NUL after them (the text itself may hold NUL
 * bytes), and their count in *byteCount when byteCount is not NULL. They stay valid as long
 * as the string. NULL, and a count of 0, for a NULL string. */
typedef const char *(*LectavoStringBytes)(LectavoString *string, size_t *byteCount);

/* "StringRelease": gives up a string; NULL is ignored. */
typedef void (*LectavoStringRelease)(LectavoString *string);

/* "ObjectStringProperty": reads the String property `name` of an object: "URLPath" of a
 * folder item is its "file://" URL, percent-encoded, ending in "/" for a folder; a class
 * instance answers with its String properties. 1 and a new string in *value, or 0 and NULL
 * when the object has no such property. Main thread only. */
typedef int32_t (*LectavoObjectStringProperty)(
    LectavoObject *object, const char *name, LectavoString **value);

/* A call posted to the main thread. data points at the host's copy of the posted bytes,
 * aligned for any type. The host invokes each posted call exactly once, whatever the post
 * returned: with run = 1 on the main thread to run it, or with run = 0, on whatever thread
 * gives it up, when it will not run (refused, or dropped because the program ends first), so
 * that it can free what data refers to. */
typedef void (*LectavoPostedCall)(void *data, int32_t run);

/* "PostToMainThread": any thread; copies `size` bytes from data and returns at once. The call
 * runs on the main thread on a later turn of its loop; calls run in the order they were
 * posted, together with those of "PostToMainThreadAndWait". 1 when queued, 0 when refused. */
typedef int32_t (*LectavoPostToMainThread)(LectavoPostedCall call, const void *data, size_t size);

/* "PostToMainThreadAndWait": as "PostToMainThread", and waits until the main thread has run
 * the call. Results:
 *   1  the call has run (on the main thread itself it runs at once);
 *   2  the wait ended early because the main thread has entered a call into a plug-in, which
 *      may be waiting for this very thread; the call stays queued and runs later, in order;
 *   0  the call was refused or dropped and will not run. */
typedef int32_t (*LectavoPostToMainThreadAndWait)(
    LectavoPostedCall call, const void *data, size_t size);

/* The process-wide notification centre, shared by every plug-in.
 * "NotificationAddObserver": callback runs for each notification posted with `name` (NULL:
 * any) by `sender` (NULL: any sender), on the posting thread. 1 when added.
 * "NotificationRemoveObserver": removes every registration of observer; once it returns,
 * no callback for it runs any more, except one that the calling thread is itself inside.
 * "NotificationPost": calls each matching observer before it returns. Any thread. */
typedef void (*LectavoNotificationCallback)(void *observer, const char *name, const void *sender);
typedef int32_t (*LectavoNotificationAddObserver)(
    void *observer, LectavoNotificationCallback callback, const char *name, const void *sender);
typedef void (*LectavoNotificationRemoveObserver)(void *observer);
typedef void (*LectavoNotificationPost)(const char *name, const void *sender);

/* "LogMessage": writes one line, UTF-8, to the program's system log. Any thread. */
typedef void (*LectavoLogMessage)(const char *line);

/* ===========================================================================================
 * Three: the rules
 * ======================================================================================== *
 * Strings
 *   - Text is UTF-8 (LECTAVO_ENCODING_UTF8) everywhere. The empty text is a string of zero
 *     bytes, never NULL: the host passes no NULL String argument. A NULL String result or
 *     field reads as the empty text.
 * Ownership
 *   - A string handed over belongs to its receiver: the plug-in releases every String argument
 *     it receives, the host every String result. Strings from "StringFromBytes",
 *     "StringToEncoding" and "ObjectStringProperty" belong to the caller.
 *   - Strings stored in an instance's standard String fields belong to the instance: the host
 *     releases them after the finalizer.
 *   - A folder-item argument is lent for the call only. An instance lives from its initializer
 *     to its finalizer; its data is dataSize bytes, zeroed, aligned to
 *     LECTAVO_INSTANCE_ALIGNMENT.
 * Threads
 *   - The host calls everything a plug-in provides (entry, initializer, finalizer, methods,
 *     getters) on its main thread. "GetEventInstance", the event handlers and
 *     "ObjectStringProperty" are main thread only; the string, post, notification and log
 *     services may be called from any thread.
 *   - An event never reaches the program inside the call that raises it.
 * Return values
 *   - A service that the resolver does not know is NULL; a plug-in makes every call that needs
 *     it return 0, false, the empty text or nothing, without failing otherwise.
 *   - Nothing a plug-in provides lets an exception escape; a method that fails returns the
 *     default of its class.
 * Lifetime
 *   - Plug-ins are never unloaded. */

#ifdef __cplusplus
}
#endif

#endif /* LECTAVO_PLUGIN_ABI_H */
