#pragma once

#include "kvcommonlib_global.h"

#include <QString>

// The running process, elevation, the terminal's device code, ending processes, the autostart
// entry and one-value system queries. Everything goes through the platform layer's System.
class KVCOMMONLIB_EXPORT SystemUtil {
public:
    // 16 upper-case hex digits identifying the terminal: the first half of the upper-case MD5 of
    // get_mac() + get_cpuId() + "%3". The same hardware always gives the same code.
    static QString getDeviceCode();
    // The hardware address of the first network interface that is up, is not a loopback and
    // whose name does not contain "VMware" (any case), as upper-case hex digits without
    // separators; empty when none qualifies or it has no address.
    static QString get_mac();
    // The processor signature: EDX then EAX of cpuid leaf 1, each as 8 upper-case hex digits.
    static QString get_cpuId();
    // cpuid of the leaf (and sub-leaf): EAX, EBX, ECX, EDX into cpuInfo[0..3]; all zero on a
    // processor without the instruction. Nothing happens for a null cpuInfo.
    static void getcpuid(unsigned int* cpuInfo, unsigned int leaf);
    static void getcpuidex(unsigned int* cpuInfo, unsigned int leaf, unsigned int subLeaf);

    // The id of another running instance of this program: the first process whose executable is
    // the same file as this process's (compared as files, see platform::System; a program of the
    // same name elsewhere does not count) and that runs under the same account; never this
    // process itself. 0 when there is none, the list cannot be read, or this process's own
    // account is not known.
    static qint64 FindProcess();
    // Ends the process at once, without a shell. Ids of 0 or less do nothing. True when the
    // system accepted the request.
    static bool killProcess(qint64 pid);
    // Whether this process runs with administrator rights.
    static bool IsRunasAdmin();
    // Writes (on) or removes (off) the current user's autostart entry named after the
    // application, which starts this program by its full (quoted) path. Removing a missing entry
    // changes nothing. True when the entry is as asked.
    static bool setAutoStart(bool on);
    // Runs a one-value query command (program and arguments split as a command line, no shell),
    // waits up to 30000 ms, and returns its output in the local 8-bit encoding with every
    // occurrence of the command's last word (any case) and all CR and LF removed and white space
    // collapsed.
    static QString getWMIC(const QString& command);
    // From now on the first crash writes "Dump_<yyyy-MM-dd-hh-mm-ss>.dmp" into folder and ends
    // the process. Where the system can (Windows), the notice is shown by a process of its own,
    // this program started anew (see showCrashNoticeIfAsked). False when the writer cannot be
    // set up.
    static bool installCrashDumpWriter(const QString& folder, const QString& noticeTitle = QString(),
                                       const QString& noticeText = QString());
    // True when this process was started to show a crash notice, which has then been shown and
    // answered: the program ends at once. Called first thing in main.
    static bool showCrashNoticeIfAsked();

    static constexpr int kQueryTimeoutMs = 30000;
};
