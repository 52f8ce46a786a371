/*
 * Classifies RTF control words by looking them up in built-in word lists. A list is one string of
 * names separated by spaces; on first use the lists are split and merged into a single hash from
 * name to kind, which the lookup functions share and do not change afterwards. A name found in two
 * lists keeps the kind of the list added first, so the order of adding matters. One smaller list
 * stays out of the hash and serves a separate yes-or-no question about destinations.
 */
#include "RtfControlWords.h"

#include <QHash>
#include <QStringList>

namespace RtfReader {

namespace {

// Symbols: control symbols and the words that stand for one character or break.
const char symbolWords[] =
    "! ' * - : \\ _ { | } ~ \n \r "
    "bullet cell chatn chdate chdpa chdpl chftn chftnsep chftnsepc chpgn chtime column "
    "emdash emspace endash enspace ldblquote line lquote ltrmark nestcell nestrow page par "
    "qmspace rdblquote row rquote rtlmark sect sectnum softcol softline softpage tab "
    "zwbo zwj zwnbo zwnj";

// Names filed as Flag. Adjacent literals join into one string, so a piece must end with a space
// when another follows; without it, "gutterprl" and "fracwidth" would merge into one unknown name
// and both words would be lost.
const char flagWords[] =
    // document and character set
    "ansi mac pc pca rtldoc ltrdoc facingp landscape margmirror gutterprl "
    "fracwidth nocolbal noextrasprl notabind wraptrsp prcolbl noxlattoyen expshrtn "
    "noultrlspc dntblnsbdb nospaceforul formshade horzdoc vertdoc jexpand jcompress "
    "lnongrid spltpgpar htmautsp nouicompat alntblind lytcalctblwd lytexcttp lyttblrtgr "
    "allowfieldendsel nobrkwrptbl snaptogridincell wrppunct asianbrkrule newtblstyruls "
    "nogrowautofit usenormstyforlist noindnmbrts felnbrelev nocxsptable indrlsweleven "
    "noafcnsttbl afelev utinl hwelev notcvasp notbrkcnstfrctbl notvatxbx krnprsnet "
    "cachedcolbal wrapdefault noqfpromote viewnobound ftnbj aenddoc aftnnrlc "
    "ftnnar aftnnar ftnrstcont aftnrstcont ftnrestart aftnrestart endnotes enddoc "
    // fonts
    "fnil froman fswiss fmodern fscript fdecor ftech fbidi loch hich dbch "
    // character formatting
    "plain super sub nosupersub ltrch rtlch ulnone noproof "
    // paragraph formatting
    "pard ql qc qj qr qd qk intbl keep keepn pagebb noline nowidctlpar widctlpar "
    "nowrap ltrpar rtlpar contextualspace adjustright aspalpha aspnum nosnaplinegrid "
    "faauto tqr tqc tqdec tldot tlhyph tlul tlth tleq tlmdot "
    "box brdrt brdrb brdrl brdrr brdrbox brdrbar brdrbtw brdrs brdrth brdrsh brdrdb "
    "brdrdot brdrdash brdrhair brdrnone brdrtriple brdrwavy brdrdashsm brdrinset brdroutset "
    // sections and pages
    "sectd sbknone sbkpage sbkcol sbkodd sbkeven lndscpsxn titlepg endnhere rtlsect ltrsect "
    "linecont linerestart lineppage pgndec pgnucrm pgnlcrm pgnucltr pgnlcltr pgncont pgnrestart "
    "sectdefaultcl sectunlocked "
    // tables
    "trowd trql trqr trqc trhdr trkeep rtlrow ltrrow lastrow clvertalt clvertalc clvertalb "
    "clbrdrt clbrdrl clbrdrb clbrdrr clmgf clmrg clvmgf clvmrg cltxlrtb cltxtbrl "
    "tbllkborder tbllkshading tbllkfont tbllkcolor tbllkbestfit tbllkhdrrows tbllklastrow "
    "tbllkhdrcols tbllklastcol "
    // pictures
    "jpegblip pngblip emfblip macpict picbmp "
    // fields
    "flddirty fldedit fldlock fldpriv "
    // numbering
    "pnhang pnrestart pnqc pnql pnqr pnuldb pnulnone pndec pnucrm pnlcrm pnucltr pnlcltr "
    "pnord pncard pnordt pnlvlblt pnlvlbody pnlvlcont pnnumonce pnacross pnprev "
    "listhybrid listsimple";

// Names filed as Value. The groups are for the reader's eye and have no effect on lookup, so a
// name may stand in two of them: cbpat and ts do, and addWords() ignores the repeat.
const char valueWords[] =
    // document
    "rtf deff adeff stshfdbch stshfloch stshfhich stshfbi ansicpg deflang deflangfe "
    "adeflang deftab viewkind viewscale viewzk viewbksp uc u paperw paperh margl margr "
    "margt margb gutter psz rsidroot themelang themelangfe themelangcs fet "
    "ftnstart aftnstart ftnnrlc "
    // fonts, colours, styles
    "f af fcharset fprq cpg fbias red green blue ctint cshade s cs ds ts sbasedon snext "
    "slink sprio "
    // character formatting
    "fs afs cf cb cbpat cfpat chcbpat chcfpat chshdng highlight lang langfe langnp "
    "langfenp alang expnd expndtw kerning charscalex up dn insrsid charrsid delrsid "
    "crauth crdate "
    // paragraph formatting
    "fi li ri lin rin sb sa sl slmult sbauto saauto outlinelevel ilvl ls itap "
    "tx tb shading cbpat pararsid brdrw brsp brdrcf "
    // sections and pages
    "cols colsx colno colsr colw linex linemod linestarts pgnstarts pgwsxn pghsxn "
    "marglsxn margrsxn margtsxn margbsxn guttersxn headery footery sectrsid "
    // tables
    "cellx trgaph trleft trrh trwWidth trftsWidth clwWidth clftsWidth clcbpat clcfpat "
    "clshdng tblrsid trpaddl trpaddr trpaddt trpaddb trpaddfl trpaddfr trpaddft trpaddfb "
    "trspdl trspdr trspdt trspdb tblind tblindtype irow irowband ts "
    // pictures
    "picw pich picwgoal pichgoal picscalex picscaley piccropl piccropr piccropt piccropb "
    "wmetafile pmmetafile dibitmap wbitmap wbmbitspixel wbmplanes wbmwidthbytes picbpp "
    "blipupi bliptag bin "
    // information
    "yr mo dy hr min sec edmins nofpages nofwords nofchars nofcharsws version vern "
    "proptype id "
    // numbering
    "pnlvl pnstart pnindent pnsp pnf pnfs pncf levelstartat levelnfc levelnfcn leveljc "
    "leveljcn levelfollow levellegal levelnorestart levelold levelspace levelindent "
    "listid listtemplateid levels listoverridecount "
    // rsids
    "rsid styrsid";

// Names filed as Toggle. The kind is a label and switches nothing by itself: of these words
// DocumentDestination acts on b, i and ul, and it works out on or off from the value.
const char toggleWords[] =
    "b i ul uld uldash uldashd uldashdd uldb ulhwave ulldash ulth ulthd ulthdash "
    "ulthdashd ulthdashdd ulthldash ululdbwave ulw ulwave caps scaps strike striked "
    "outl shad embo impr v deleted disabled protect webhidden hyphpar "
    "ab ai aul auld auldb aulnone aulw acaps ascaps aoutl ashad astrike adn aup";

// Names filed as Destination, the ones for which isDestinationControlWord() answers true. Case
// matters, as it does in the other lists: moMath is found, momath is not.
const char destinationWords[] =
    "aftncn aftnsep aftnsepc annotation atnauthor atndate atnicn atnid atnparent atnref "
    "atntime atrfend atrfstart author background bkmkend bkmkstart blipuid buptim "
    "category colorschememapping colortbl comment company creatim datafield datastore "
    "defchp defpap do doccomm docvar dptxbxtext ebcend ebcstart factoidname falt fchars "
    "ffdeftext ffentrymcr ffexitmcr ffformat ffhelptext ffl ffname ffstattext field file "
    "filetbl fldinst fldrslt fldtype fname fontemb fontfile fonttbl footer footerf "
    "footerl footerr footnote formfield ftncn ftnsep ftnsepc g generator gridtbl header "
    "headerf headerl headerr hl hlfr hlinkbase hlloc hlsrc hsv htmltag info keycode "
    "keywords latentstyles lchars levelnumbers leveltext lfolevel linkval list listlevel "
    "listname listoverride listoverridetable listpicture liststylename listtable listtext "
    "lsdlockedexcept macc maccPr mailmerge maln malnScr manager margPr mbar mbarPr "
    "mbaseJc mbegChr mborderBox mborderBoxPr mbox mboxPr mchr mcount mctrlPr md mdeg "
    "mdegHide mden mdiff mdPr me mendChr meqArr meqArrPr mf mfName mfPr mfunc mfuncPr "
    "mgroupChr mgroupChrPr mgrow mhideBot mhideLeft mhideRight mhideTop mhtmltag mlim "
    "mlimloc mlimlow mlimlowPr mlimupp mlimuppPr mm mmaddfieldname mmath mmathPict "
    "mmathPr mmaxdist mmc mmcJc mmconnectstr mmconnectstrdata mmcPr mmcs mmdatasource "
    "mmheadersource mmmailsubject mmodso mmodsofilter mmodsofldmpdata mmodsomappedname "
    "mmodsoname mmodsorecipdata mmodsosort mmodsosrc mmodsotable mmodsoudl mmodsoudldata "
    "mmodsouniquetag mmPr mmquery mmr mnary mnaryPr mnoBreak mnum mobjDist moMath "
    "moMathPara moMathParaPr mopEmu mphant mphantPr mplcHide mpos mr mrad mradPr mrPr "
    "msepChr mshow mshp msPre msPrePr msSub msSubPr msSubSup msSubSupPr msSup msSupPr "
    "mstrikeBLTR mstrikeH mstrikeTLBR mstrikeV msub msubHide msup msupHide mtransp mtype "
    "mvertJc mvfmf mvfml mvtof mvtol mzeroAsc mzeroDesc mzeroWid nesttableprops nextfile "
    "nonshppict objalias objclass objdata object objname objsect objtime oldcprops "
    "oldpprops oldsprops oldtprops oleclsid operator panose password passwordhash pgdsc "
    "pgdsctbl pgp pgptbl picprop pict pn pnseclvl pntext pntxta pntxtb printim private "
    "propname protend protstart protusertbl pxe result revtbl revtim rsidtbl rxe shp "
    "shpgrp shpinst shppict shprslt shptxt sn sp staticval stylesheet subject sv svb tc "
    "template themedata title txe ud upr userprops wgrffmtfilter windowcaption "
    "writereservation writereservhash xe xform xmlattrname xmlattrvalue xmlclose xmlname "
    "xmlnstbl xmlopen";

// Each name here also stands in destinationWords. Keep it so when adding one: a name entered here
// alone would be accepted by isReaderDestinationWord() while kind() still reports Unknown.
const char readerWords[] =
    "pgdsc pgdsctbl pict shppict pntxta pntxtb fonttbl stylesheet colortbl info title "
    "generator company creatim printim revtim operator comment subject manager category "
    "doccomm keywords hlinkbase userprops mmathPr author";

// Files the names of one list under the given kind. "b i ul " yields three entries, since
// SkipEmptyParts drops the empty piece after the last space; without that, the empty string would
// become a known word.
void addWords(QHash<QString, RtfControlWords::Kind> &index, const char *words, RtfControlWords::Kind kind)
{
    // Split on plain spaces only: the line-break symbols are entries themselves.
    const QStringList names = QString::fromLatin1(words).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // QHash::insert() replaces an existing value, so the contains() test is what lets the first
    // list win; without it the last one would.
    for (const QString &name : names) {
        if (!index.contains(name))
            index.insert(name, kind);
    }
}

// Returns the one index shared by the lookups. The reference stays valid after the call because
// the hash is a function-local static, and the const return type keeps callers from altering it.
const QHash<QString, RtfControlWords::Kind> &controlWordIndex()
{
    // The lambda runs on the first call alone. C++11 makes this initialisation happen once even if
    // several threads arrive together, and later calls just read the finished hash.
    static const QHash<QString, RtfControlWords::Kind> index = [] {
        QHash<QString, RtfControlWords::Kind> words;
        // The order sets the priority: Symbol, Destination, Toggle, Value, Flag. A name entered in
        // both destinationWords and valueWords would be a Destination, so moving these calls can
        // change the kind of a shared name.
        addWords(words, symbolWords, RtfControlWords::Symbol);
        addWords(words, destinationWords, RtfControlWords::Destination);
        addWords(words, toggleWords, RtfControlWords::Toggle);
        addWords(words, valueWords, RtfControlWords::Value);
        addWords(words, flagWords, RtfControlWords::Flag);
        return words;
    }();
    return index;
}

} // namespace

// Looks the name up exactly as given, without its backslash: "par" is a Symbol, "\par" is Unknown.
// The empty string is Unknown too, as no list can contribute it.
RtfControlWords::Kind RtfControlWords::kind(const QString &name)
{
    return controlWordIndex().value(name, Unknown);
}

// Tests for presence instead of comparing with Unknown; the two agree because no list is filed
// under Unknown.
bool RtfControlWords::isKnownControlWord(const QString &name)
{
    return controlWordIndex().contains(name);
}

// True for "fonttbl", false for "par". An unlisted name also gives false, so this answer alone
// does not tell an unknown word from a known one of another kind.
bool RtfControlWords::isDestinationControlWord(const QString &name)
{
    return kind(name) == Destination;
}

// Counts distinct names, not list entries: cbpat and ts stand twice in valueWords and count once
// each.
int RtfControlWords::count()
{
    return controlWordIndex().size();
}

// Answers from readerWords alone, so false does not mean that a word is no destination: "footnote"
// has the kind Destination, yet gives false here.
bool isReaderDestinationWord(const QString &name)
{
    // Split once, on the first call, and kept for later ones. The search runs through the list
    // from the start, which is cheap for so few names.
    static const QStringList words =
        QString::fromLatin1(readerWords).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.contains(name);
}

} // namespace RtfReader
