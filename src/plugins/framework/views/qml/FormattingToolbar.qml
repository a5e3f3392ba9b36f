pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.PluginViews
import Vynora.Shared
import Vynora.Ui

// The one formatting toolbar of every note editor: inline formats, headings, lists, quote,
// code block, a link over the selection, undo and redo on the bound editor. Never font or size. Its buttons take no focus:
// the editor keeps it, with its selection, while a format is applied.
Flow {
    id: toolbar

    property RichTextEditor editor: null

    function apply(attribute, value) {
        if (!toolbar.editor)
            return;
        const edit = toolbar.editor.edit;
        RichFormatting.toggle(toolbar.editor.document, edit.selectionStart, edit.selectionEnd, attribute, value);
        edit.forceActiveFocus();
    }

    spacing: Theme.spacingTiny

    Repeater {
        model: [
            { "name": "bold", "label": "B", "attribute": "bold", "value": true },
            { "name": "italic", "label": "I", "attribute": "italic", "value": true },
            { "name": "underline", "label": "U", "attribute": "underline", "value": true },
            { "name": "strike", "label": "S", "attribute": "strike", "value": true },
            { "name": "h1", "label": "H1", "attribute": "header", "value": 1 },
            { "name": "h2", "label": "H2", "attribute": "header", "value": 2 },
            { "name": "h3", "label": "H3", "attribute": "header", "value": 3 },
            { "name": "bullet", "label": "•", "attribute": "list", "value": "bullet" },
            { "name": "ordered", "label": "1.", "attribute": "list", "value": "ordered" },
            { "name": "check", "label": "☐", "attribute": "list", "value": "unchecked" },
            { "name": "quote", "label": "❝", "attribute": "blockquote", "value": true },
            { "name": "code", "label": "</>", "attribute": "code-block", "value": true }
        ]
        delegate: ToolButton {
            required property var modelData
            objectName: "format_" + modelData.name
            focusPolicy: Qt.NoFocus
            text: modelData.label
            enabled: toolbar.editor !== null && !toolbar.editor.readOnly
            font.pixelSize: Theme.textSmall
            onClicked: toolbar.apply(modelData.attribute, modelData.value)
        }
    }
    ToolButton {
        objectName: "format_link"
        focusPolicy: Qt.NoFocus
        text: "🔗"
        Accessible.name: PluginLabels.link()
        enabled: toolbar.editor !== null && !toolbar.editor.readOnly && toolbar.editor.edit.selectionStart < toolbar.editor.edit.selectionEnd
        onClicked: linkDialog.ask(toolbar.editor.edit.selectionStart, toolbar.editor.edit.selectionEnd)
    }
    ToolButton {
        objectName: "format_undo"
        focusPolicy: Qt.NoFocus
        text: "↶"
        enabled: toolbar.editor !== null && toolbar.editor.edit.canUndo
        onClicked: toolbar.editor.edit.undo()
    }
    ToolButton {
        objectName: "format_redo"
        focusPolicy: Qt.NoFocus
        text: "↷"
        enabled: toolbar.editor !== null && toolbar.editor.edit.canRedo
        onClicked: toolbar.editor.edit.redo()
    }

    // The address of the link over the selection; the same address again takes the link away.
    Dialog {
        id: linkDialog

        property int first: 0
        property int last: 0

        function ask(first, last) {
            linkDialog.first = first;
            linkDialog.last = last;
            linkAddress.text = "";
            linkDialog.open();
            linkAddress.forceActiveFocus();
        }

        objectName: "linkDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: PluginLabels.link()
        width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
        onAccepted: {
            const address = linkAddress.text.trim();
            if (address.length > 0 && toolbar.editor)
                RichFormatting.toggle(toolbar.editor.document, linkDialog.first, linkDialog.last, "link", address);
        }

        TextField {
            id: linkAddress
            objectName: "linkAddress"
            width: parent.width
            placeholderText: "https://"
            inputMethodHints: Qt.ImhUrlCharactersOnly
            onAccepted: linkDialog.accept()
        }
        footer: RowLayout {
            spacing: Theme.spacingSmall
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "linkCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: linkDialog.reject()
            }
            Button {
                objectName: "linkOk"
                flat: true
                text: I18n.t("OK")
                onClicked: linkDialog.accept()
            }
        }
    }
}
