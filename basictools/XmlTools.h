#pragma once

// Shared XML file and attribute helpers on RapidXML documents. Names and values handed to
// the writing helpers are copied into the document's memory pool, so the caller's strings
// need not outlive the call.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <initializer_list>

#include <rapidxml/rapidxml.hpp>

namespace Velmora
{
namespace XmlTools
{

// Reads the file at inPath into ioBuffer (lines appended without their line breaks) and
// parses the buffer in place into ioDocument; both must outlive any use of the result.
// Returns the first top-level element named "rootnode", or null when the file does not open
// or has no such element. Throws std::out_of_range("invalid string position") when the buffer
// stays empty, and rapidxml::parse_error (a std::exception) on malformed XML or elements nested
// deeper than kMaxXmlNesting.
rapidxml::xml_node<>* LoadXmlFile(const std::string& inPath, rapidxml::xml_document<>& ioDocument,
                                  std::string& ioBuffer);

// Elements nested deeper than this are refused before RapidXML parses: its parser recurses
// once per level, so a deep enough file would exhaust the stack.
constexpr int kMaxXmlNesting = 256;

// Scans the NUL-terminated XML text for its deepest element nesting (comments, CDATA sections,
// processing instructions, the document type and quoted attribute values are skipped) and
// throws rapidxml::parse_error("element nesting deeper than 256 levels") when an element lies
// deeper than kMaxXmlNesting levels. Every reader calls it on a buffer before parsing it;
// LoadXmlFile does.
void CheckXmlNesting(const char* inText);

// Appends to inDocument a declaration (version "1.0", encoding "utf-8") and the element
// "rootnode"; returns that element, or null when inDocument is null.
rapidxml::xml_node<>* InitDocument(rapidxml::xml_document<>* inDocument);

// Creates an element named inName and appends it as inParent's last child (a free element
// when inParent is null). Returns the element, or null when inDocument is null.
rapidxml::xml_node<>* AppendNode(rapidxml::xml_document<>* inDocument, const std::string& inName,
                                 rapidxml::xml_node<>* inParent);

// Appends the attribute inName = inValue as ioElement's last attribute (nothing when the
// document or the element is null).
void AppendAttribute(rapidxml::xml_document<>* inDocument, rapidxml::xml_node<>* ioElement,
                     const std::string& inName, const std::string& inValue);

// Appends a child element named inName to inParent with the given name/value attributes in
// order; the parent's document owns the copies. Returns the element, or null when inParent
// is null or belongs to no document.
rapidxml::xml_node<>* AddNodeWithAttributes(
    const std::string& inName, rapidxml::xml_node<>* inParent,
    std::initializer_list<std::pair<std::string, std::string>> inAttributes);

// Splits inText and appends the pieces to ioList. inWholeSeparator true: splits at every
// occurrence of the whole inSeparator text, keeping empty pieces (an empty separator leaves
// the text whole). false: splits at every character of inSeparator, runs of separators
// counting as one, so no piece is empty.
void SplitString(const std::string& inText, std::vector<std::string>& ioList, const std::string& inSeparator,
                 bool inWholeSeparator);

// As above, returning the pieces.
std::vector<std::string> SplitString(const std::string& inText, const std::string& inSeparator,
                                     bool inWholeSeparator);

// Boolean attribute that may also name a numeric constant: a constant's value, rounded to
// the nearest integer and written in decimal, takes the place of the text, which must then be
// "0" or "1". Throws Velmora::CException "Attribute empty for node " + inNodeName for a null
// attribute and the message of xml_tools::ParseBool for any other text.
bool GetAttribute(const rapidxml::xml_attribute<>* inAttribute, const std::string& inNodeName,
                  const std::map<std::string, double>& inConstants);

} // namespace XmlTools
} // namespace Velmora

namespace xml_tools
{

// Writes inDocument to inFileName (created or truncated) with RapidXML's indented printer.
// False when the document is null or the file cannot be opened or written.
// inLineBreaksAsReferences: each line feed and carriage return inside an attribute value is
// written as a character reference ("&#10;", "&#13;"), which reads back as that character,
// where LoadXmlFile drops a raw line feed (and an XML reader turns it into a blank).
bool SaveDocument(const std::string& inFileName, const rapidxml::xml_document<>* inDocument,
                  bool inLineBreaksAsReferences = false);

// "0" gives false, "1" gives true; any other text, the empty text included, throws
// Velmora::CException "Invalid argument for attribute " + inAttributeName + " in node " +
// inNodeName + ": required 0 or 1".
bool ParseBool(const std::string& inValue, const std::string& inNodeName, const std::string& inAttributeName);

// ParseBool of the attribute's value, with the attribute's name in the message. A null
// attribute throws Velmora::CException "Attribute empty for node " + inNodeName.
bool ParseBool(const rapidxml::xml_attribute<>* inAttribute, const std::string& inNodeName);

// Same as the attribute form of ParseBool: a null attribute throws "Attribute empty for node "
// + inNodeName; otherwise the value must be "0" or "1".
bool ReadAttribute(const rapidxml::xml_attribute<>* inAttribute, const std::string& inNodeName);

// Does nothing for a present attribute or element; for a null one throws Velmora::CException
// "Attribute (" + inName + ") required not defined" located at inLocation (a source file or a
// qualified function name) and inLine.
void RequireAttribute(const rapidxml::xml_base<>* inItem, const std::string& inLocation, int inLine,
                      const std::string& inName);

// The boolean attribute of a content reader: a null attribute throws Velmora::CException
// "Attribute empty for node " + inNodeName; otherwise ParseBool of its value with its name.
bool ReadBoolAttribute(const rapidxml::xml_attribute<>* inAttribute, const std::string& inNodeName);

// The element's required "version" attribute "major.minor.patch": each part a decimal integer
// read as std::stoi reads it (leading blanks and a sign, up to the first non-digit). Throws
// Velmora::CException "Attribute (version) required not defined", "Version without . : " + value
// or "Version without 2 . : " + value, and std::invalid_argument / std::out_of_range for a part
// without digits or beyond 32 bits. A fourth part and what follows are ignored.
void ReadVersion(const rapidxml::xml_node<>* inElement, int32_t& outMajor, int32_t& outMinor, int32_t& outPatch);

} // namespace xml_tools
