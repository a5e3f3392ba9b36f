import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.PluginViews
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Wiki

// One article, read-only: the title, its day of update, the body; edit and delete for
// moderators. A link in the body opens through the app's link opener, as in every rich-text editor.
Page {
    id: page

    required property string roomId
    required property string articleId
    readonly property WikiArticleScreenController controller: view

    objectName: "wikiArticleScreen"
    title: view.exists ? view.title : ""
    background: Rectangle {
        color: Theme.background
    }

    WikiArticleScreenController {
        id: view
        roomId: page.roomId
        articleId: page.articleId
        onDeleted: Navigation.back()
        onStale: view.load(body.document)
    }

    Component.onCompleted: view.load(body.document)
    // Back from the editor: the article as saved.
    StackView.onActivated: view.load(body.document)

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
                objectName: "wikiEditArticle"
                visible: view.canEdit
                ToolTip.visible: hovered
                ToolTip.text: PluginLabels.edit()
                contentItem: MaterialIcon {
                    // edit
                    codePoint: 0xE3C9
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: Navigation.pushPage(Qt.resolvedUrl("WikiArticleEditor.qml"), {
                    "roomId": page.roomId,
                    "articleId": page.articleId
                })
            }
            ToolButton {
                objectName: "wikiDeleteArticle"
                visible: view.canEdit
                enabled: !view.deleting
                ToolTip.visible: hovered
                ToolTip.text: PluginLabels.remove()
                contentItem: MaterialIcon {
                    // delete
                    codePoint: 0xE872
                    font.pixelSize: Theme.iconMedium
                    color: Theme.error
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: deleteDialog.open()
            }
        }
    }

    Label {
        objectName: "wikiArticleGone"
        anchors.centerIn: parent
        visible: !view.exists
        text: WikiTexts.text("Dieser Artikel existiert nicht mehr.")
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textBody
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        visible: view.exists
        spacing: Theme.spacingSmall

        Label {
            objectName: "wikiArticleHeading"
            Layout.fillWidth: true
            text: view.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textHeadline
            font.weight: Font.Bold
        }
        Label {
            objectName: "wikiArticleUpdated"
            Layout.fillWidth: true
            text: view.updatedText
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        RichTextEditor {
            id: body
            objectName: "wikiArticleText"
            Layout.fillWidth: true
            Layout.fillHeight: true
            readOnly: true
        }
    }

    Dialog {
        id: deleteDialog
        objectName: "wikiDeleteArticleDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: WikiTexts.text("Artikel löschen?")
        Label {
            width: Theme.dialogWidth
            text: WikiTexts.text("Der Artikel wird für alle entfernt.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        footer: RowLayout {
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "wikiDeleteArticleCancel"
                text: PluginLabels.cancel()
                flat: true
                onClicked: deleteDialog.reject()
            }
            Button {
                objectName: "wikiDeleteArticleConfirm"
                text: PluginLabels.remove()
                flat: true
                onClicked: deleteDialog.accept()
            }
        }
        onAccepted: view.deleteArticle()
    }
}
