import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.PluginViews
import Vynora.Shared
import Vynora.Ui
import Vynora.Wiki

// A new article or an existing one: title, category, the rich-text body with its toolbar. Closes
// after a save; a failed save keeps everything typed.
Page {
    id: page

    required property string roomId
    required property string articleId
    readonly property WikiArticleEditorController controller: editor

    objectName: "wikiArticleEditor"
    title: editor.found ? editor.heading : ""
    background: Rectangle {
        color: Theme.background
    }

    WikiArticleEditorController {
        id: editor
        roomId: page.roomId
        articleId: page.articleId
        onSaved: Navigation.back()
    }

    Component.onCompleted: editor.loadDocument(body.document)

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: page.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "wikiSaveArticle"
                visible: editor.found
                enabled: !editor.saving
                text: PluginLabels.save()
                onClicked: editor.save(body.document)
            }
        }
    }

    Label {
        objectName: "wikiEditorNotFound"
        anchors.centerIn: parent
        visible: !editor.found
        text: WikiTexts.text("Chat nicht gefunden")
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textBody
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        visible: editor.found
        spacing: Theme.spacingSmall

        TextField {
            objectName: "wikiArticleTitle"
            Layout.fillWidth: true
            placeholderText: PluginLabels.title()
            text: editor.title
            onTextEdited: editor.title = text
            background: null
            color: Theme.textPrimary
            placeholderTextColor: Theme.textSecondary
            font.pixelSize: Theme.textHeadline
            font.weight: Font.Bold
            inputMethodHints: Qt.ImhNone
        }
        RowLayout {
            Layout.fillWidth: true
            MaterialIcon {
                // folder
                codePoint: 0xE2C7
                color: Theme.textSecondary
                font.pixelSize: Theme.iconMedium
            }
            ComboBox {
                objectName: "wikiArticleCategory"
                Layout.fillWidth: true
                model: editor.categoryNames
                currentIndex: editor.categoryIndex
                onActivated: index => editor.chooseCategory(index)
                delegate: ItemDelegate {
                    id: option
                    required property int index
                    required property string modelData
                    objectName: "wikiCategoryOption_" + option.index
                    width: ListView.view ? ListView.view.width : implicitWidth
                    text: option.modelData
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        FormattingToolbar {
            objectName: "wikiFormattingToolbar"
            Layout.fillWidth: true
            editor: body
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        RichTextEditor {
            id: body
            objectName: "wikiArticleBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            placeholder: WikiTexts.text("Inhalt …")
        }
    }
}
