import QtQuick
import QtQuick.Controls
import Vynora.PluginViews
import Vynora.Shared

// One rich-text field: a Qt Quick TextEdit whose document the RichTextDocument reads and fills.
// Members' text enters only as text with formats; a clicked link is only announced, for the
// screen to open through the app's link opener.
ScrollView {
    id: editor

    property string placeholder
    property bool readOnly: false
    readonly property RichDocument document: richDocument
    readonly property alias edit: textEdit
    readonly property bool editorFocus: textEdit.activeFocus

    // A link of the document was clicked; the screen opens it through the app's link opener.
    signal linkClicked(string link)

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
        onLinkActivated: link => editor.linkClicked(link)
    }

    property RichDocument held: RichDocument {
        id: richDocument
        textDocument: textEdit.textDocument
    }
}
