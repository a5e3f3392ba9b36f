import QtQuick
import QtQuick.Controls
import Vynora.Chat
import Vynora.PluginViews
import Vynora.Shared

// One rich-text field: a Qt Quick TextEdit whose document the RichTextDocument reads and fills.
// Members' text enters only as text with formats. A clicked link leaves only through the app's
// link opener: app links to the app, a disguised one after its warning, and only the schemes a
// message's link may have; never as a local file or a program.
ScrollView {
    id: editor

    property string placeholder
    property bool readOnly: false
    readonly property RichDocument document: richDocument
    readonly property alias edit: textEdit
    readonly property bool editorFocus: textEdit.activeFocus

    readonly property LinkOpener links: linkOpener

    clip: true

    TextArea {
        id: textEdit

        objectName: "richTextEdit"
        textFormat: TextEdit.PlainText
        readOnly: editor.readOnly
        wrapMode: TextEdit.Wrap
        selectByMouse: true
        placeholderText: editor.placeholder
        font.pixelSize: Theme.textBody
        color: Theme.textPrimary
        inputMethodHints: Qt.ImhNone
        background: null
        onLinkActivated: link => linkOpener.open(link)
    }

    property RichDocument held: RichDocument {
        id: richDocument
        textDocument: textEdit.textDocument
    }
    property LinkOpener heldOpener: LinkOpener {
        id: linkOpener
        objectName: "richTextLinkOpener"
    }
    property LinkWarningDialog heldWarning: LinkWarningDialog {
        opener: linkOpener
    }
}
