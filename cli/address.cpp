/*
 * Shows or sets a decoder's locomotive address through the bench's engine, one CV per
 * transmission. showAddress reads CV 29, then, depending on its long-address bit, CV 17 and 18 or
 * CV 1, checks for stray bytes once after all reads, and prints the address as text or as one JSON
 * object. setAddress reads CV 29 first, then queues the address CVs and, only when the bit must
 * change, CV 29 last, and writes them in that order. With verify it reads each written CV back
 * and, when one did not take, says which address the decoder answers to now. Every outcome other
 * than Done ends the command through exitFor.
 */
#include "cli/address.h"

#include "cli/bench.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "core/cvmeaning.h"
#include "engine/engine.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <utility>

namespace {

// The mask for CV 29's long-address bit, built from the bit's index, so that it can be tested, set
// and cleared directly.
constexpr int LongAddressBit = 1 << Cv29LongAddressBit;

// One CV at a time: which CV comes next depends on what the last one held.
// Bytes beyond the answers are judged once, with bench.misaligned().
Outcome readCv(Bench &bench, int cv, int &value)
{
    const CvsResult read = bench.engine().readCvs({cv}, Engine::AfterAnswer::Return);
    // A CV read without a value gives -1: it then fails the short-address range check and differs
    // from any value written, which is never negative.
    value = read.cvs.value(0).value.value_or(-1);
    return read.outcome;
}

Outcome writeCv(Bench &bench, int cv, int value)
{
    return bench.engine().writeCvs({CvWrite{cv, value, {}, {}}}, false, Engine::AfterAnswer::Return).outcome;
}

} // namespace

int showAddress(Bench &bench, bool json, Out &out)
{
    int cv29 = -1;
    Outcome o = readCv(bench, 29, cv29);
    if (o != Outcome::Done)
        return exitFor(o);
    const bool isLong = cv29 & LongAddressBit;
    std::optional<int> address;
    QString none;
    if (isLong) {
        int cv17 = -1, cv18 = -1;
        // The short-circuit reads CV 18 only when CV 17 was read, and o keeps whichever outcome
        // stopped it.
        if ((o = readCv(bench, 17, cv17)) != Outcome::Done || (o = readCv(bench, 18, cv18)) != Outcome::Done)
            return exitFor(o);
        address = longAddress(cv17, cv18);
        // The message is built now, while the values read are at hand, but it is told only after
        // the stray-byte check has passed.
        none = QStringLiteral("CV 29 (%1) selects the long address, but CV 17 and 18 (%2 and %3) give none.")
                   .arg(cv29)
                   .arg(cv17)
                   .arg(cv18);
    } else {
        int cv1 = -1;
        if ((o = readCv(bench, 1, cv1)) != Outcome::Done)
            return exitFor(o);
        // A short address must lie in 1..MaxShortAddress: a CV 1 of 0, for example, leaves address
        // empty, and the command ends with WrongAnswer.
        if (cv1 >= 1 && cv1 <= MaxShortAddress)
            address = cv1;
        none = QStringLiteral("CV 29 (%1) selects the short address, but CV 1 (%2) is none: a short address is 1 "
                              "to %3.")
                   .arg(cv29)
                   .arg(cv1)
                   .arg(MaxShortAddress);
    }
    // This is checked after every read and before anything is said, so stray bytes from any of the
    // reads refuse the address, or its absence.
    if (bench.misaligned())
        return strayBytesError(QStringLiteral("the address cannot be trusted."));
    if (!address) {
        tell(none);
        return WrongAnswer;
    }
    const QString kind = isLong ? QStringLiteral("long") : QStringLiteral("short");
    if (json)
        out.data(JsonObject().add(QStringLiteral("address"), *address).add(QStringLiteral("kind"), kind).text() + '\n');
    else
        out.line(QStringLiteral("%1 %2").arg(*address).arg(kind));
    return Success;
}

int setAddress(Bench &bench, int address, bool asLong, bool verify)
{
    // An address above MaxShortAddress is always long; a lower one is long only when asLong asks
    // for it.
    const bool isLong = asLong || address > MaxShortAddress;
    int cv29 = -1;
    Outcome o = readCv(bench, 29, cv29);
    if (o != Outcome::Done)
        return exitFor(o);
    // CV 29 is written back whole: a value misread would change its other bits.
    if (bench.misaligned())
        return strayBytesError(QStringLiteral("CV 29 cannot be trusted. Nothing was written."));

    QList<std::pair<int, int>> writes;
    if (isLong) {
        // The optional is dereferenced unchecked, so address must be one that longAddressBytes
        // accepts.
        const auto [high, low] = *longAddressBytes(address);
        // CV 17 first: many decoders take the pair when CV 18 comes.
        writes << std::pair(17, high) << std::pair(18, low);
    } else {
        writes << std::pair(1, address);
    }
    // The switch last, so that a write cut short leaves the decoder on the
    // address kind it had; none when bit 5 is right already.
    const int newCv29 = isLong ? cv29 | LongAddressBit : cv29 & ~LongAddressBit;
    if (newCv29 != cv29)
        writes << std::pair(29, newCv29);

    // The loop stops at the first write that does not end Done, so later CVs are never sent after
    // a failure.
    for (qsizetype i = 0; i < writes.size(); ++i) {
        o = writeCv(bench, writes[i].first, writes[i].second);
        if (o == Outcome::Done)
            continue;
        // A failure on the first write changed nothing, so only a later failure is reported as
        // part-way: a failure on CV 29 after 17 and 18, for example, says "CV 17, 18 written, CV
        // 29 not".
        if (i > 0) {
            QStringList done, notDone;
            for (qsizetype k = 0; k < writes.size(); ++k)
                (k < i ? done : notDone) << QString::number(writes[k].first);
            tell(QStringLiteral("the address was written part-way: CV %1 written, CV %2 not. Set it again.")
                     .arg(done.join(QStringLiteral(", ")), notDone.join(QStringLiteral(", "))));
        }
        return exitFor(o);
    }
    if (!verify)
        return Success;
    // Read back after all are written: a decoder may hold CV 17 back until CV 18 comes.
    int status = Success;
    // CV 29 is seeded with the value read before writing, because it is among the writes only when
    // its bit changed.
    QMap<int, int> now{{29, cv29}};
    for (const auto &[cv, value] : std::as_const(writes)) {
        int has = -1;
        if ((o = readCv(bench, cv, has)) != Outcome::Done)
            return exitFor(o);
        now[cv] = has;
        if (has != value) {
            tellNotTaken(cv, value, has);
            status = WrongAnswer;
        }
    }
    if (status == Success) {
        if (bench.misaligned())
            return strayBytesError(QStringLiteral("the values read back cannot be trusted."));
        return Success;
    }
    // Said once the CVs that did not take are named: where the decoder is now.
    const bool longNow = now[29] & LongAddressBit;
    for (int cv : longNow ? QList<int>{17, 18} : QList<int>{1}) {
        int has = -1;
        // Only the address CVs that were not written are read here: if switching to a short
        // address failed on CV 29, for example, CV 17 and 18 are read now.
        if (!now.contains(cv) && (o = readCv(bench, cv, has)) != Outcome::Done)
            return exitFor(o);
        if (!now.contains(cv))
            now[cv] = has;
    }
    if (bench.misaligned())
        return strayBytesError(QStringLiteral("the values read back cannot be trusted."));
    // The same rule showAddress applies: a long address comes from CV 17 and 18, a short one from
    // CV 1 within 1..MaxShortAddress.
    const std::optional<int> answersTo = longNow ? longAddress(now[17], now[18])
                                       : now[1] >= 1 && now[1] <= MaxShortAddress ? std::optional<int>(now[1])
                                                                                   : std::nullopt;
    if (answersTo)
        tell(QStringLiteral("the decoder answers to the %1 address %2 now.")
                 .arg(longNow ? QStringLiteral("long") : QStringLiteral("short"))
                 .arg(*answersTo));
    else if (longNow)
        tell(QStringLiteral("the decoder answers to no address now: CV 29 (%1) selects the long address, but CV 17 "
                            "and 18 (%2 and %3) give none.")
                 .arg(now[29])
                 .arg(now[17])
                 .arg(now[18]));
    else
        tell(QStringLiteral("the decoder answers to no address now: CV 29 (%1) selects the short address, but CV 1 "
                            "(%2) is none.")
                 .arg(now[29])
                 .arg(now[1]));
    // Only reached when a CV did not take, so this is WrongAnswer.
    return status;
}
