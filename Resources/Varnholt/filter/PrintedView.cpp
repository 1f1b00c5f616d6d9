/*
 * Rewrites a PDF in memory so that drawing it as a viewer would gives what a printer should put on
 * paper. The print state of each optional content group is worked out first; it decides both
 * whether the default configuration must be rewritten and which annotations are hidden.
 * Annotations are then flattened into the page content, and the result is serialised into a buffer
 * the caller shares. A document with no annotations and no differing state is left alone, without
 * the cost of a rewrite.
 */
#include "PrintedView.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Constants.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <map>
#include <new>
#include <vector>

namespace labelfilter {

namespace {

// An optional content group's state when printed, by its object.
using PrintStates = std::map<QPDFObjGen, bool>;

// PDF allows a single dictionary in some places where a list is usual, such as a membership's
// /OCGs. A missing key or another type gives no items, so callers can loop without checking.
std::vector<QPDFObjectHandle> itemsOf(QPDFObjectHandle list)
{
    if (list.isArray())
        return list.getArrayAsVector();
    if (list.isDictionary())
        return {list};
    return {};
}

// The type is tested first because getName is meant for name objects only; a missing key simply
// compares false.
bool isName(QPDFObjectHandle h, const char *name)
{
    return h.isName() && h.getName() == name;
}

// Each group's print state: its print usage (/Usage /Print /PrintState),
// which is what a printer's interpreter goes by, else the state the default
// configuration gives it (/BaseState, then /ON and /OFF).
PrintStates printStates(QPDFObjectHandle properties, bool &differs)
{
    PrintStates states;
    differs = false;
    QPDFObjectHandle config = properties.getKey("/D");
    if (!config.isDictionary())
        config = QPDFObjectHandle::newDictionary();
    // Anything but /OFF counts as on, a missing /BaseState included.
    const bool baseOn = !isName(config.getKey("/BaseState"), "/OFF");
    std::map<QPDFObjGen, bool> configured;
    for (QPDFObjectHandle g : itemsOf(config.getKey("/ON")))
        configured[g.getObjGen()] = true;
    // Read after /ON, so a group listed in both ends up off.
    for (QPDFObjectHandle g : itemsOf(config.getKey("/OFF")))
        configured[g.getObjGen()] = false;
    for (QPDFObjectHandle group : itemsOf(properties.getKey("/OCGs"))) {
        // The states are keyed by object number, which direct objects do not have: they would all
        // share one entry.
        if (!group.isIndirect() || !group.isDictionary())
            continue;
        const auto set = configured.find(group.getObjGen());
        // Example: a group in /OFF whose /PrintState is /ON has shown false and printed true, so
        // differs becomes true and the document is rewritten. Without a usable /PrintState,
        // printed stays equal to shown.
        const bool shown = set == configured.end() ? baseOn : set->second;
        bool printed = shown;
        QPDFObjectHandle usage = group.getKey("/Usage");
        if (usage.isDictionary()) {
            QPDFObjectHandle print = usage.getKey("/Print");
            if (print.isDictionary()) {
                QPDFObjectHandle state = print.getKey("/PrintState");
                if (isName(state, "/ON"))
                    printed = true;
                else if (isName(state, "/OFF"))
                    printed = false;
            }
        }
        differs = differs || printed != shown;
        states[group.getObjGen()] = printed;
    }
    return states;
}

// The default configuration set to the print states, without the automatic
// states that would change them again for viewing.
void setPrintStates(QPDFObjectHandle properties, const PrintStates &states)
{
    QPDFObjectHandle config = properties.getKey("/D");
    if (!config.isDictionary()) {
        config = QPDFObjectHandle::newDictionary();
        properties.replaceKey("/D", config);
    }
    QPDFObjectHandle on = QPDFObjectHandle::newArray();
    QPDFObjectHandle off = QPDFObjectHandle::newArray();
    for (QPDFObjectHandle group : itemsOf(properties.getKey("/OCGs"))) {
        const auto state = states.find(group.getObjGen());
        // A group that printStates skipped goes into neither list and falls under the base state
        // set below.
        if (state != states.end())
            (state->second ? on : off).appendItem(group);
    }
    // Groups with a known state are listed by name, so this decides only for the others. It must
    // stay /ON to agree with printedContent, which lets an unknown group print.
    config.replaceKey("/BaseState", QPDFObjectHandle::newName("/ON"));
    config.replaceKey("/ON", on);
    config.replaceKey("/OFF", off);
    config.removeKey("/AS");
}

// Whether content marked with an optional content group or membership
// dictionary prints. A membership's visibility expression (/VE) is left to
// its policy (/P), as readers of PDF 1.5 do.
bool printedContent(QPDFObjectHandle oc, const PrintStates &states)
{
    // An annotation without /OC arrives here as null and prints.
    if (!oc.isDictionary())
        return true;
    const auto stateOf = [&states](QPDFObjectHandle group) {
        const auto it = states.find(group.getObjGen());
        return it == states.end() || it->second;
    };
    if (!isName(oc.getKey("/Type"), "/OCMD"))
        return stateOf(oc);
    const std::vector<QPDFObjectHandle> groups = itemsOf(oc.getKey("/OCGs"));
    // With no groups to judge by, the content prints whatever the policy says.
    if (groups.empty())
        return true;
    // Counting the groups that are on answers all four policies. With one on and one off, on is 1
    // and n is 2: /AllOn fails, /AnyOff holds, /AllOff fails and the default holds.
    int on = 0;
    for (QPDFObjectHandle g : groups)
        on += stateOf(g);
    const int n = int(groups.size());
    QPDFObjectHandle policy = oc.getKey("/P");
    if (isName(policy, "/AllOn"))
        return on == n;
    if (isName(policy, "/AnyOff"))
        return on < n;
    if (isName(policy, "/AllOff"))
        return on == 0;
    return on > 0; // /AnyOn, the default
}

} // namespace

// The steps depend on their order: load, work out states, decide, set states, flatten, write.
// libqpdf's exceptions become a result kind with its reason, while running out of memory is passed
// on to the caller.
PrintedViewResult writePrintedView(const std::string &jobPath, const std::function<void(const std::string &)> &warning)
{
    PrintedViewResult result;
    QPDF pdf;
    // getWarnings empties libqpdf's list as it returns it, so each call passes on only what has
    // come up since the last one.
    const auto passWarnings = [&]() {
        for (const QPDFExc &w : pdf.getWarnings())
            warning(w.what());
    };
    try {
        // Set before the file is read, so that libqpdf does not print warnings itself; they are
        // still collected for passWarnings.
        pdf.setSuppressWarnings(true);
        pdf.processFile(jobPath.c_str());
        passWarnings();

        QPDFObjectHandle properties = pdf.getRoot().getKey("/OCProperties");
        bool statesDiffer = false;
        const PrintStates states =
            properties.isDictionary() ? printStates(properties, statesDiffer) : PrintStates();
        QPDFPageDocumentHelper pages(pdf);
        bool annotated = false;
        for (QPDFPageObjectHelper &page : pages.getAllPages()) {
            QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
            annotated = annotated || (annots.isArray() && annots.getArrayNItems() > 0);
        }
        // Walking the pages can raise warnings too, and the return below would lose them.
        passWarnings();
        if (!annotated && !statesDiffer) {
            result.kind = PrintedViewResult::Unchanged;
            return result;
        }

        if (statesDiffer)
            setPrintStates(properties, states);
        if (annotated) {
            QPDFAcroFormDocumentHelper form(pdf);
            // Comes before flattening, which draws appearance streams: a field still without one
            // would have nothing to draw.
            form.generateAppearancesIfNeeded();
            for (QPDFPageObjectHelper &page : pages.getAllPages()) {
                for (QPDFAnnotationObjectHelper &annotation : page.getAnnotations()) {
                    QPDFObjectHandle a = annotation.getObjectHandle();
                    // Flattening is told only about flags, so optional content that is off is
                    // expressed as the hidden flag. An annotation with flags 4 (print) becomes 6
                    // (print and hidden) and is left out below.
                    if (!printedContent(a.getKey("/OC"), states))
                        a.replaceKey("/F", QPDFObjectHandle::newInteger(annotation.getFlags() | an_hidden));
                }
            }
            // The first argument names the flags an annotation must have, the second those it must
            // not. Flags 4 are drawn; 0 lacks print and 6 has hidden, so neither is.
            pages.flattenAnnotations(an_print, an_invisible | an_hidden);
            // What is left did not print (a widget whose form could not be
            // given appearances, say); poppler would draw it.
            for (QPDFPageObjectHelper &page : pages.getAllPages())
                page.getObjectHandle().removeKey("/Annots");
        }
        passWarnings();
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setPreserveEncryption(false);
        writer.write();
        passWarnings();
        // The buffer exists only once write() has finished.
        const std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
        result.kind = PrintedViewResult::Written;
        result.data = reinterpret_cast<const char *>(bytes->getBuffer());
        result.size = bytes->getSize();
        // data points into this buffer. Sharing its ownership keeps the bytes valid after the
        // writer and the document are destroyed on return.
        result.holder = bytes;
    } catch (const QPDFExc &e) {
        // QPDFExc is itself a std::exception, so this handler has to come first for a password to
        // be told apart from damage.
        result.kind = e.getErrorCode() == qpdf_e_password ? PrintedViewResult::Locked : PrintedViewResult::Unreadable;
        result.detail = e.what();
    } catch (const std::bad_alloc &) {
        // Without this handler the next one would report a shortage of memory as an unreadable
        // document.
        throw;
    } catch (const std::exception &e) {
        result.kind = PrintedViewResult::Unreadable;
        result.detail = e.what();
    }
    return result;
}

} // namespace labelfilter
