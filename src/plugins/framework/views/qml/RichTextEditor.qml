import QtQuick
import QtQuick.Controls
import Vynora.PluginViews
import Vynora.Shared

// One rich-text field: a Qt Quick TextEdit whose document the RichTextDocument reads and fills.
// Members' text enters only as text with formats; links in it are not followed from here.
ScrollView {
    id: editor

    property string placeholder
    property bool readOnly: false
    readonly property RichDocument document: richDocument
    readonly property alias edit: textEdit
    readonly property bool editorFocus: textEdit.activeFocus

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
    }

    property RichDocument held: RichDocument {
        id: richDocument
        textDocument: textEdit.textDocument
    }
}
