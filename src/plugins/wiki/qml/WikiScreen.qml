pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Ui
import Vynora.Wiki

// The wiki of a space: the search field, then the hits or the categories with their articles;
// moderators get "Neuer Artikel" and the category manager.
Page {
    id: screen

    required property string spaceId
    readonly property WikiScreenController controller: wiki

    objectName: "wikiScreen"
    title: WikiTexts.text("Community-Wiki")
    background: Rectangle {
        color: Theme.background
    }

    WikiScreenController {
        id: wiki
        roomId: screen.spaceId
    }

    // Back from the editor or an article: what they wrote shows at once.
    StackView.onActivated: wiki.reload()

    function openArticle(articleId) {
        Navigation.pushPage(Qt.resolvedUrl("WikiArticleScreen.qml"), {
            "roomId": screen.spaceId,
            "articleId": articleId
        });
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "wikiManageCategories"
                visible: wiki.canEdit
                ToolTip.visible: hovered
                ToolTip.text: WikiTexts.text("Kategorien verwalten")
                contentItem: MaterialIcon {
                    // category
                    codePoint: 0xE574
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: manager.openSheet()
            }
            HelpButton {
                objectName: "wikiHelp"
                topic: "community_wiki"
            }
        }
    }

    Label {
        objectName: "wikiNotFound"
        anchors.centerIn: parent
        visible: !wiki.found
        text: WikiTexts.text("Chat nicht gefunden")
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textBody
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        visible: wiki.found
        spacing: Theme.spacingMedium

        TextField {
            id: searchField
            objectName: "wikiSearch"
            Layout.fillWidth: true
            placeholderText: WikiTexts.text("Wiki durchsuchen …")
            leftPadding: searchIcon.width + 2 * Theme.spacingSmall
            rightPadding: clearButton.visible ? clearButton.width + Theme.spacingSmall : Theme.spacingSmall
            onTextChanged: wiki.searchText = text

            MaterialIcon {
                id: searchIcon
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacingSmall
                anchors.verticalCenter: parent.verticalCenter
                // search
                codePoint: 0xE8B6
                color: Theme.textSecondary
                font.pixelSize: Theme.iconSmall
            }
            ToolButton {
                id: clearButton
                objectName: "wikiSearchClear"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: wiki.searching
                ToolTip.visible: hovered
                ToolTip.text: WikiTexts.text("Suche leeren")
                contentItem: MaterialIcon {
                    // close
                    codePoint: 0xE5CD
                    font.pixelSize: Theme.iconSmall
                    color: Theme.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: searchField.clear()
            }
        }

        // The hits of a search.
        ListView {
            objectName: "wikiHits"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: wiki.searching && wiki.hits.length > 0
            clip: true
            spacing: Theme.spacingSmall
            model: wiki.hits
            delegate: WikiArticleTile {
                required property var modelData
                articleKey: modelData.key
                articleTitle: modelData.title
                firstLine: modelData.line
                onClicked: screen.openArticle(modelData.key)
            }
        }

        WikiEmptyView {
            objectName: "wikiNoHits"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: wiki.searching && wiki.hits.length === 0
            // search_off
            icon: 0xEA76
            text: WikiTexts.text("Keine Treffer.")
        }

        WikiEmptyView {
            objectName: "wikiEmpty"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !wiki.searching && wiki.sections.length === 0
            // menu_book
            icon: 0xEA19
            text: wiki.emptyText
        }

        // The categories, each expanded, "Ohne Kategorie" last.
        ListView {
            objectName: "wikiSections"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !wiki.searching && wiki.sections.length > 0
            clip: true
            spacing: Theme.spacingMedium
            model: wiki.sections
            delegate: Column {
                id: section
                required property var modelData
                property bool expanded: true
                objectName: "wikiSection_" + (section.modelData.uncategorised ? "none" : section.modelData.key)
                width: ListView.view.width
                spacing: Theme.spacingSmall

                ItemDelegate {
                    objectName: "wikiSectionHeader"
                    width: parent.width
                    onClicked: section.expanded = !section.expanded
                    contentItem: RowLayout {
                        spacing: Theme.spacingSmall
                        MaterialIcon {
                            // folder
                            codePoint: 0xE2C7
                            color: Theme.textSecondary
                            font.pixelSize: Theme.iconMedium
                        }
                        Label {
                            Layout.fillWidth: true
                            text: section.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                            font.weight: Font.DemiBold
                        }
                        Label {
                            objectName: "wikiSectionCount"
                            text: String(section.modelData.count)
                            textFormat: Text.PlainText
                            color: Theme.textSecondary
                            font.pixelSize: Theme.textSmall
                        }
                    }
                }
                Label {
                    objectName: "wikiSectionEmpty"
                    visible: section.expanded && section.modelData.articles.length === 0
                    leftPadding: Theme.spacingLarge
                    text: WikiTexts.text("Keine Artikel in dieser Kategorie.")
                    textFormat: Text.PlainText
                    font.italic: true
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
                Repeater {
                    model: section.expanded ? section.modelData.articles : []
                    delegate: WikiArticleTile {
                        required property var modelData
                        width: section.width
                        articleKey: modelData.key
                        articleTitle: modelData.title
                        firstLine: modelData.line
                        onClicked: screen.openArticle(modelData.key)
                    }
                }
            }
        }
    }

    Button {
        objectName: "wikiNewArticle"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        visible: wiki.found && wiki.canEdit
        highlighted: true
        text: "+  " + WikiTexts.text("Neuer Artikel")
        onClicked: Navigation.pushPage(Qt.resolvedUrl("WikiArticleEditor.qml"), {
            "roomId": screen.spaceId,
            "articleId": ""
        })
    }

    WikiCategoryManager {
        id: manager
        roomId: screen.spaceId
        onClosed: wiki.reload()
    }
}
